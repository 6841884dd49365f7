/*
 * Lets the user change the four effect settings held in program.state, one screen to each editor.
 * An editor shows the present value, prompts, and stores the answer only once it fits the
 * permitted values. The two numeric editors share a loop that asks again until the text parses,
 * then clamp the number. The other two read a single key and fall back to a default, so none of
 * the editors has a key that keeps the old value.
 */
#include "screens/settings/effect_settings.h"

#include <cstdint>
#include <optional>
#include <string>

#include "services/number_input.h"
#include "services/whole_key.h"

namespace veldan {
namespace {

constexpr double kMinZScale = 0.0;
constexpr double kMaxZScale = 2.0;
constexpr std::int16_t kMinRepeatScale = 30;

// Reads tokens until `parse` accepts one. Text that is no number is answered
// with a hint and the prompt again, so the setting only ever takes a number.
template <typename Parse>
auto ReadNumber(Console& console, std::string_view prompt, std::string_view hint, Parse parse) {
  // Enter alone does not get out: ReadToken skips blank lines itself, so neither the hint nor the
  // old setting comes back for one.
  for (;;) {
    std::string token = console.ReadToken();
    // Tests whether a value is present, not whether it is non-zero, so a typed 0 is accepted.
    if (auto value = parse(token)) return *value;
    console.WriteLine(hint);
    console.Write(prompt);
  }
}

}  // namespace

void EditZScale(Program& program) {
  Console& console = program.console;
  console.ClearScreen();
  console.WriteLine("The Z-Scale Multiplier controls the apparent depth or 3D-ness of the picture");
  console.WriteLine("It is used to enhance the quality of the hidden image");
  console.WriteLine("Too much depth distorts the screen, too little makes images hard to see");
  console.WriteLine();
  console.WriteLine("A setting of 2 gives maximum allowable depth");
  console.WriteLine("  1 is the original depth of the file");
  console.WriteLine("  0 makes everything flat");
  console.WriteLine();
  console.Write("Current Z-Scale Setting: ");
  console.WriteReal(program.state.zScale, 4, 3);
  console.WriteLine();
  console.WriteLine();
  constexpr std::string_view kPrompt = "Set Z-Scale (0..2): ";
  console.Write(kPrompt);
  double zScale = ReadNumber(console, kPrompt, "Please type a number, such as 1.5",
                             [](std::string_view token) { return ParseReal(token); });
  // "-0" is raised to 0 as well: a negative zero would show as "-0.000".
  if (zScale <= kMinZScale) zScale = kMinZScale;
  // Out-of-range numbers are clamped without asking again: 3.5 is stored as 2.0, -1 as 0.0.
  if (zScale > kMaxZScale) zScale = kMaxZScale;
  program.state.zScale = zScale;
}

void EditRepeatScale(Program& program) {
  Console& console = program.console;
  AppState& state = program.state;
  console.ClearScreen();
  console.WriteLine("The Repeat Scale Factor controls the apparent distance of the picture");
  console.WriteLine("A large setting gives maximum distance, small brings it closer");
  console.WriteLine();
  console.Write("Current Repeat Scale Setting: ");
  console.Write(static_cast<int>(state.repeatScale));
  console.WriteLine();
  console.WriteLine();
  // patternWidth is 0 when start-up found no pattern; the prompt then ends in 30..0 and whatever
  // number is typed is stored as 0.
  std::string prompt = "Set Repeat Scale (30.." + std::to_string(state.patternWidth) + "): ";
  console.Write(prompt);
  std::int16_t repeatScale =
      ReadNumber(console, prompt, "Please type a whole number from -32768 to 32767",
                 [](std::string_view token) { return ParseInteger16(token); });
  // In this order: with a pattern narrower than 30 the width wins.
  if (repeatScale < kMinRepeatScale) repeatScale = kMinRepeatScale;
  // With a width of 20, an answer of 10 is raised to 30 and then cut to 20; the opposite order
  // would leave 30, wider than the pattern.
  if (repeatScale > state.patternWidth) repeatScale = state.patternWidth;
  state.repeatScale = repeatScale;
}

void EditSymmetry(Program& program) {
  Console& console = program.console;
  console.ClearScreen();
  console.Write("Current Symmetry Setting: ");
  console.WriteLine(program.state.symmetry);
  console.WriteLine();
  console.WriteLine("Possible Algorithms:");
  console.WriteLine("(L)eft To Right");
  console.WriteLine("(S)ymmetric");
  console.WriteLine("(R)ight To Left");
  console.WriteLine();
  console.Write("Set New Algorithm (Default is LTR): ");
  // L has no case of its own: it shares the default with the unlisted keys, so a stray key
  // replaces SYMM with LTR.
  switch (UpCase(ReadWholeKey(console))) {
    case 'S':
      program.state.symmetry = "SYMM";
      break;
    case 'R':
      program.state.symmetry = "RTL";
      break;
    default:
      program.state.symmetry = "LTR";
      break;
  }
}

void EditHideType(Program& program) {
  Console& console = program.console;
  console.ClearScreen();
  console.Write("Current Type of Hide Setting: ");
  console.WriteLine(program.state.hideType);
  console.WriteLine();
  console.WriteLine("(N)ormal");
  console.WriteLine("(I)nverted");
  console.WriteLine();
  console.Write("Set New Type of Hide (Default is Normal): ");
  // Any key but I, in either case, stores NORMAL, even if INVERT was set before.
  program.state.hideType = UpCase(ReadWholeKey(console)) == 'I' ? "INVERT" : "NORMAL";
}

}  // namespace veldan
