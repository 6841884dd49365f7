/*
 * Turns argv into a filled Options, or into an exit code when there is nothing to run. Each Add
 * function registers one group of options with a CLI11 parser and binds it to fields of the
 * caller's Options, so parsing itself stores the values. Some option handles are kept in Given,
 * because after parsing the code must know whether an option was typed at all. Checks that span
 * several options follow the parse and throw UsageError, while the parser throws its own error
 * type; both end as a message with the hint and kExitUsage.
 */
#include "render/command_line.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/stereo/row_engine.h"
#include "image/image_format.h"
#include "render/plain_numbers.h"
#include "render/view_run.h"

namespace veldan {
namespace {

// Printed only when the program is run without arguments; --help is put together by the parser
// from the registered options. A new option therefore needs no change here, but a new way of
// calling the program does. The text holds a literal %04d, so it must go to printf as an argument
// and never as the format.
constexpr char kUsage[] =
    "usage: veldan-render DEPTH -p PATTERN -o FILE [options]\n"
    "       veldan-render DEPTH... -p PATTERN -O DIR [options]\n"
    "       veldan-render (--shape NAME | --message TEXT | --text TEXT) -p PATTERN -o FILE "
    "[options]\n"
    "       veldan-render --reveal HIDDEN -o DEPTH [options]\n"
    "       veldan-render (DEPTH | --reveal HIDDEN) --view pair|cross|anaglyph|wiggle -o FILE\n"
    "       veldan-render (VIDEO | FRAME... | frame%04d.png) -o FILE.mp4|FILE.webm [options]\n"
    "       veldan-render --help | --version\n";

// The options whose being given, not only their value, matters.
struct Given {
  // The handles belong to the CLI::App and are valid only while it lives. They stay null until the
  // Add functions that take a Given have run, so those must all run before count() is read.
  CLI::Option* symmetry = nullptr;
  CLI::Option* zScale = nullptr;
  CLI::Option* magnify = nullptr;
  CLI::Option* frames = nullptr;
  CLI::Option* delay = nullptr;
  CLI::Option* pairWidth = nullptr;
  CLI::Option* anaglyphColors = nullptr;
};

// What is read and what is made.
void AddFileOptions(CLI::App& app, Options& o) {
  // A name without a dash makes this positional. It is not marked required, because runs with
  // --shape, --message, --text or --reveal name no depth map.
  app.add_option("DEPTH", o.depths,
                 "depth maps (BMP, PNG, JPEG, PGM/PPM/PAM), 3D models (STL, OBJ, PLY), or with "
                 "-o FILE.mp4|webm a depth video (MP4, WebM, MKV, MOV, AVI; its sound is not "
                 "carried over) or pictures as its frames (a list, or one pattern such as "
                 "frame%04d.png); 16-bit grey frames are mapped by the range of them all");
  // Kept as typed: the parser tests neither the forms after the equals sign nor whether a file
  // exists.
  app.add_option("-p,--pattern", o.pattern,
                 "pattern file, random[=WxH] (the program's random dots, the default), "
                 "noise=white|pink|brown[,grey] or dots=N (N colours 2..256)");
  auto* out = app.add_option("-o,--output", o.output, "output file, - for standard output");
  auto* dir =
      app.add_option("-O,--output-dir", o.outputDir, "output folder: one file per depth map");
  // CLI11 records an exclusion on both options, so this one call refuses the pair in either order.
  // That at least one of the two is given can't be said here and is tested after the parse.
  out->excludes(dir);
  // The help text and the check both take their names from WrittenFormatNames(), so a format added
  // there is listed and accepted together.
  app.add_option("-f,--format", o.format,
                 SpokenList(WrittenFormatNames()) + " (default: from the output's extension; " +
                     std::string(DefaultOutputFormat().extensions.front()) + " with -O)")
      ->check(CLI::IsMember(WrittenFormatNames()));
  app.add_option("--save-depth", o.saveDepth, "keep the drawn depth map in FILE (.bmp .png .ppm)");
  app.add_flag("--in-place", o.inPlace,
               "where no new file can be made beside an earlier output (a folder you may not "
               "write in), write over it (a failed render then leaves it half-made)");
}

// How the hidden image is made: the program's settings and the renderer's own.
void AddPictureOptions(CLI::App& app, Options& o, Given& given) {
  // The handle is stored for two uses: --depth-fraction names it as its opposite below, and
  // ParseCommandLine counts it to set zGiven.
  given.zScale =
      app.add_option("-z,--z-scale", o.zScale,
                     "depth multiplier 0..2, the program's (default: depths fitted)")
          ->check(CLI::Range(0.0, 2.0))
          // NaN passes every comparison of a range as false: refused by name.
          ->check(CLI::Validator(
              [](const std::string& text) {
                // Only NaN is left for this test: the range before it has refused infinities, and
                // also text that is no number, for which strtod would give a finite 0. For "nan"
                // the value is not finite, so the answer is "nan is not a number from 0 to 2"; an
                // empty string means the value is accepted.
                const double v = std::strtod(text.c_str(), nullptr);
                return std::isfinite(v) ? std::string() : text + " is not a number from 0 to 2";
              },
              "", "finite"));
  // No check is attached, so a value outside the stated range gets through the parser;
  // ParseDepthFraction in depth_fit.cpp is what tests such text. The exclusion dereferences
  // given.zScale, so -z must be registered first.
  app.add_option("--depth-fraction", o.depthFraction,
                 "the nearest separation's share of the farthest, above 0 up to 1 (default 0.8)")
      ->excludes(given.zScale);
  // The upper bound is the pattern's width, which is not known while the arguments are parsed, so
  // no range is attached.
  app.add_option("-r,--repeat", o.repeat,
                 "repeat 30..the pattern's width (default the pattern's width)");
  given.symmetry = app.add_option("-s,--symmetry", o.symmetry, "ltr, symm or rtl (default symm)")
                       ->check(CLI::IsMember({"ltr", "symm", "rtl"}));
  app.add_flag("--invert,--cross-eyed", o.invert, "hide the picture for cross-eyed viewing");
  // The forms carry a file name or a number after the equals sign, which a fixed list of members
  // could not match, so the text is stored untested.
  app.add_option("--palette", o.palette,
                 "pattern, map=FILE or random=N (N 0..8) for indexed output");
  app.add_option("--caption", o.caption,
                 "none (the default), default (the program's) or a TEXT of your own");
  app.add_flag("--guide-marks", o.guideMarks, "draw the two guide marks at the top");
  given.magnify =
      app.add_option("--magnify", o.magnify, "scale the pattern tile up N times (1..16)")
          ->check(CLI::Range(1, 16));
  app.add_option("--depth", o.depth, "index, gray or luma: how pixels become depths")
      ->check(CLI::IsMember({"index", "gray", "luma"}));
  // The accepted names come from RowEngineNames(), but the help is written by hand: an engine
  // added to the list is accepted at once, while its description has to be added here.
  app.add_option("--algorithm", o.algorithm,
                 "classic (the program's forward links, default) or hsr (symmetric, with "
                 "hidden-surface removal)")
      ->check(CLI::IsMember(RowEngineNames()));
  // With 4, for example, links move in steps of a quarter pixel; 1 keeps whole pixels.
  app.add_option("--oversample", o.oversample,
                 "1..8: links in shifts of 1/N pixel, for smoother depth (default 1)")
      ->check(CLI::Range(1, 8));
}

// --shape, --message and their size.
void AddDrawingOptions(CLI::App& app, Options& o) {
  // Only one source can draw the depth map, so --shape, --message and --text exclude each other in
  // pairs. The handles are kept just for that.
  auto* shape = app.add_option("--shape", o.shape,
                               "draw the depth map: doughnut, sphere, pyramid, waves, columns "
                               "or testpattern (the program's shapes)")
                    ->check(CLI::IsMember(
                        {"doughnut", "sphere", "pyramid", "waves", "columns", "testpattern"}));
  auto* message =
      app.add_option("--message", o.message, "draw the depth map: TEXT at depth 10, centred");
  shape->excludes(message);
  auto* text = app.add_option("--text", o.text,
                              "draw the depth map: TEXT in any font (--font), centred; \\n or a "
                              "newline starts a line");
  // Together with the exclusion of --shape and --message above, this covers all three pairs. A
  // fourth way of drawing would need an exclusion against each of them.
  text->excludes(shape)->excludes(message);
  app.add_option("--size", o.size,
                 "the drawn depth map's or 3D model's size WxH (default 640x480)");
}

// --text's font, size and profile.
void AddTextOptions(CLI::App& app, Options& o) {
  app.add_option("--font", o.font,
                 "the --text font, a TrueType or OpenType file (default DejaVu Sans)");
  app.add_option("--font-size", o.fontSize,
                 "the --text size in pixels, 1..2000 (default: the largest that fits)")
      ->check(CLI::Range(1, 2000));
  app.add_option("--text-profile", o.textProfile,
                 "flat (the default), round or bevel: the --text letters' edges")
      ->check(CLI::IsMember({"flat", "round", "bevel"}));
}

// How a 3D model given as the depth map is seen.
void AddModelOptions(CLI::App& app, Options& o) {
  app.add_option("--rotate", o.rotate,
                 "a 3D model's turn X,Y,Z in degrees, about x, then y, then z (default 0,0,0)");
  app.add_option("--camera", o.camera,
                 "orthographic (the default) or perspective: how a 3D model is seen")
      ->check(CLI::IsMember({"orthographic", "perspective"}));
  // Both ends of the range are accepted. The upper one stays short of 180 degrees, where the
  // tangent of half the angle has no finite value.
  app.add_option("--fov", o.fov,
                 "the perspective camera's field of view, 1..170 degrees (default 40)")
      ->check(CLI::Range(1.0, 170.0));
  app.add_option("--fit", o.fit,
                 "box (the turned model's bounds, the default) or sphere (its bounding sphere, "
                 "as a turntable's frames): what is fitted into --size")
      ->check(CLI::IsMember({"box", "sphere"}));
  // One full turn is shared among the frames, so 2 frames stand half a turn apart and 360 frames
  // one degree apart.
  app.add_option("--turntable", o.turntable,
                 "with --animate: N frames 2..360 turning one 3D model once round its vertical "
                 "axis")
      ->check(CLI::Range(2, 360));
}

// Threads, seed, what is told, and the runs beside the still picture.
void AddRunOptions(CLI::App& app, Options& o, Given& given) {
  app.add_option("-j,--jobs", o.jobs,
                 "threads computing rows (default: the cores it may use, one per 1,048,576 pixels)")
      ->check(CLI::Range(1, 1024));
  app.add_option("--seed", o.seed, "seed of the random pattern and palette (default: the time)");
  // The handle is kept so that --verbose, registered next, can exclude it.
  auto* quiet = app.add_flag("-q,--quiet", o.quiet, "no progress bar, no summary");
  app.add_flag("-v,--verbose", o.verbose,
               "the summary line even when standard error is no terminal")
      ->excludes(quiet);
  // This turns the run round: the hidden image is the input and -o receives a depth map. --repeat
  // and --invert then describe the picture being read instead of one being made.
  app.add_option("--reveal", o.reveal,
                 "recover the depth map from the hidden image HIDDEN into -o (--repeat: the far "
                 "plane's separation, if known; --invert: for cross-eyed viewing)");
  app.add_option("--true-depth", o.trueDepth,
                 "with --reveal: compare the revealed depth with this depth map");
  app.add_flag("--check", o.check,
               "reveal each picture made and say how well it reads against its depth map");
  app.add_flag("--animate", o.animate,
               "an animated GIF in -o FILE.gif, or a video in FILE.mp4 or FILE.webm: one depth map "
               "cycles the --palette random=N walk, several are one frame each");
  // One range serves both palette cycling and wiggles, so it does not test that a wiggle's count
  // is even.
  given.frames = app.add_option("--frames", o.frames,
                                "palette-cycling frames 2..256 (default 32), or a wiggle's "
                                "(even, default 2)")
                     ->check(CLI::Range(2, 256));
  // A GIF stores its delay as a 16-bit count of hundredths of a second, so 10 ms is one unit and
  // 655350 ms is 65535 units, the most the field holds.
  given.delay = app.add_option("--delay", o.delay,
                               "milliseconds between frames (default 100; a video's, unless --fps)")
                    ->check(CLI::Range(10, 655350));
  app.add_option("--fps", o.fps,
                 "a video's frames per second (default: the depth video's, 30 for pictures)")
      ->check(CLI::Range(1.0, 240.0));
  app.add_option("--crf", o.crf, "a video's constant quality, 0..51, lower is better (default 18)")
      ->check(CLI::Range(0, 51));
  app.add_option(
         "--chroma", o.chroma,
         "420 (default) or 444: a video's colour resolution (444 keeps coloured dots sharp)")
      ->check(CLI::IsMember({"420", "444"}));
}

// Views of the depth, textures and tiles (view_run.h).
void AddViewOptions(CLI::App& app, Options& o, Given& given) {
  // The default is a name in the list too, so it can be asked for outright. ParseCommandLine
  // compares this text with "wiggle", so renaming that value means changing both places.
  app.add_option("--view", o.view,
                 "stereogram (the hidden image, default), pair (left | right), cross (right | "
                 "left), anaglyph or wiggle (an animated GIF): views of the depth map, of every "
                 "frame of a depth video, or of --reveal's")
      ->check(CLI::IsMember({"stereogram", "pair", "cross", "anaglyph", "wiggle"}));
  given.pairWidth =
      app.add_option("--pair-width", o.pairWidth, "full (default) or half: each view's width")
          ->check(CLI::IsMember({"full", "half"}));
  given.anaglyphColors = app.add_option("--anaglyph-colors", o.anaglyphColors,
                                        "red-cyan (default), green-magenta or amber-blue")
                             ->check(CLI::IsMember({"red-cyan", "green-magenta", "amber-blue"}));
  app.add_option("--separation", o.separation,
                 "the views' largest disparity in pixels, 1..1000 (default a 40th of the width)")
      ->check(CLI::Range(1.0, 1000.0));
  app.add_option("--texture", o.texture,
                 "a picture laid onto the surface, tiled from the top left: the colours of a "
                 "hidden image (instead of -p) or of a --view");
  app.add_flag("--tileable", o.tileable,
               "the repeat made a divisor of the width (a whole number of far-plane repeats) and "
               "each row's separations scaled to a whole number too, links wrapping round: the "
               "picture tiles side by side with no seam");
}

// --check and --true-depth: where each goes.
void CheckCheckOptions(const Options& o) {
  // Tested first, so that a user who reveals and asks for a check is pointed to --true-depth, the
  // comparison that fits a reveal.
  if (o.check && !o.reveal.empty()) {
    throw UsageError("--check goes with a render: with --reveal, give --true-depth DEPTH");
  }
  if (!o.trueDepth.empty() && o.reveal.empty()) {
    throw UsageError("--true-depth goes with --reveal (a render takes --check)");
  }
  if (o.check && o.animate) throw UsageError("--check reads pictures back, not --animate's GIF");
  // Standard output can't be opened again once written, so the comparison needs a named file.
  if (o.check && o.output == "-") {
    throw UsageError("--check reads the picture back: give -o FILE, not -");
  }
}

}  // namespace

// Nothing is returned when the run should go on; 0 follows --help or --version, and kExitUsage any
// mistake. With an exit code, `o` may already be partly or wholly filled and should not be used.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& o) {
  CLI::App app{"veldan-render: random-dot hidden images (autostereograms) from depth maps.",
               "veldan-render"};
  // The two strings are joined at compile time, so VELDAN_VERSION must be defined as a string
  // literal.
  app.set_version_flag("-V,--version", "veldan-render " VELDAN_VERSION);
  // The parser's own errors in the program's voice: named, with numbers as people write them.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    // The parser calls this for real errors only; help and version texts are printed without it.
    return "veldan-render: " + PlainNumbers(e.what()) + "\n" + kHint + "\n";
  });
  Given given;
  AddFileOptions(app, o);
  AddPictureOptions(app, o, given);
  AddDrawingOptions(app, o);
  AddTextOptions(app, o);
  AddModelOptions(app, o);
  AddRunOptions(app, o, given);
  AddViewOptions(app, o, given);
  // No option is required, so without this test an empty command line would parse and get only a
  // complaint about one option. The usage goes to standard error because the run counts as failed.
  if (argc <= 1) {
    std::fprintf(stderr, "%s%s\n", kUsage, kHint);
    return kExitUsage;
  }
  try {
    // --help and --version also leave by an exception, derived from ParseError, so the lines below
    // run only when an actual run was asked for.
    app.parse(argc, argv);
    // count() is meaningful only after the parse. These flags are set before the checks because
    // the checks read them.
    o.symmetryGiven = given.symmetry->count() > 0;
    o.zGiven = given.zScale->count() > 0;
    o.magnifyGiven = given.magnify->count() > 0;
    o.framesGiven = given.frames->count() > 0;
    o.delayGiven = given.delay->count() > 0;
    o.pairWidthGiven = given.pairWidth->count() > 0;
    o.anaglyphColorsGiven = given.anaglyphColors->count() > 0;
    // The first check that throws decides the message, so the order from here on sets which of
    // several mistakes is told.
    CheckViewOptions(o);
    // Being given is what counts, not the value: --frames 32 without --animate or a wiggle is
    // refused even though 32 is the default.
    if (!o.animate && o.view != "wiggle" && (o.framesGiven || o.delayGiven)) {
      throw UsageError("--frames and --delay go with --animate or --view wiggle");
    }
    if (o.animate && !o.reveal.empty())
      throw UsageError("--animate makes hidden images, not --reveal");
    CheckCheckOptions(o);
    // Comes last, so a wrong combination is named before a missing output. Both being given was
    // already refused by the parser.
    if (o.output.empty() && o.outputDir.empty()) throw UsageError("give -o FILE or -O DIR");
  } catch (const CLI::ParseError& e) {
    // exit() prints the help or version to standard output, or the error to standard error, and
    // returns the parser's own code. Every code but 0 becomes kExitUsage, so callers see one
    // number for all usage errors.
    const int code = app.exit(e);
    return code == 0 ? 0 : kExitUsage;
  } catch (const UsageError& e) {
    // Printed in the same shape as the parser's errors: program name, message, hint.
    std::fprintf(stderr, "veldan-render: %s\n%s\n", e.what(), kHint);
    return kExitUsage;
  }
  return std::nullopt;
}

}  // namespace veldan
