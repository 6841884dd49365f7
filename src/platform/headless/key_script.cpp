/*
 * Parses a key script in one pass from left to right. ParseKeyScript deals with plain bytes, line
 * ends and doubled braces itself, and hands the text inside braces to Interpret, which tries the
 * named keys, then a `#` code, then a poll count. A poll count makes no key press; it waits as a
 * mark until the next press takes it. Text that fits nothing is typed as it stands and reported,
 * so parsing carries on.
 */
#include "platform/headless/key_script.h"

#include <array>
#include <charconv>
#include <cstddef>

#include "pc/key_codes.h"
namespace veldan {
namespace {

// A name longer than this is no name: the '{' is typed as it stands.
constexpr std::size_t kLongestName = 16;

struct NamedKey {
  std::string_view name;
  KeyInput key;
};

// The size must equal the number of entries: a spare slot would have an empty name, which "{}"
// would match. F2 to F10 are counted up from kF1, so those scan codes must follow on without a
// gap.
constexpr std::array<NamedKey, 29> kNamedKeys{{
    {"enter", KeyInput{key::kEnter, 0, false, false}},
    {"esc", KeyInput{key::kEsc, 0, false, false}},
    {"tab", KeyInput{key::kTab, 0, false, false}},
    {"backspace", KeyInput{key::kBackspace, 0, false, false}},
    {"ctrl-c", KeyInput{key::kCtrlC, 0, false, false}},
    {"space", KeyInput{32, 0, false, false}},
    {"ctrl-break", KeyInput{0, 0, false, true}},
    {"up", KeyInput{0, scan::kUp, true, false}},
    {"down", KeyInput{0, scan::kDown, true, false}},
    {"left", KeyInput{0, scan::kLeft, true, false}},
    {"right", KeyInput{0, scan::kRight, true, false}},
    {"home", KeyInput{0, scan::kHome, true, false}},
    {"end", KeyInput{0, scan::kEnd, true, false}},
    {"pgup", KeyInput{0, scan::kPgUp, true, false}},
    {"pgdn", KeyInput{0, scan::kPgDn, true, false}},
    {"ins", KeyInput{0, scan::kIns, true, false}},
    {"del", KeyInput{0, scan::kDel, true, false}},
    {"f1", KeyInput{0, scan::kF1 + 0, true, false}},
    {"f2", KeyInput{0, scan::kF1 + 1, true, false}},
    {"f3", KeyInput{0, scan::kF1 + 2, true, false}},
    {"f4", KeyInput{0, scan::kF1 + 3, true, false}},
    {"f5", KeyInput{0, scan::kF1 + 4, true, false}},
    {"f6", KeyInput{0, scan::kF1 + 5, true, false}},
    {"f7", KeyInput{0, scan::kF1 + 6, true, false}},
    {"f8", KeyInput{0, scan::kF1 + 7, true, false}},
    {"f9", KeyInput{0, scan::kF1 + 8, true, false}},
    {"f10", KeyInput{0, scan::kF1 + 9, true, false}},
    {"f11", KeyInput{0, scan::kF11, true, false}},
    {"f12", KeyInput{0, scan::kF12, true, false}},
}};

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `a` is folded, so `lowerName` must already be in lower case, as the table's names are.
bool SameName(std::string_view a, std::string_view lowerName) {
  if (a.size() != lowerName.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != lowerName[i]) return false;
  }
  return true;
}

// Digits only, no sign, no blanks; nullopt when out of range.
template <typename T>
std::optional<T> Number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value too big for T is an error here, not a wrapped number: 4294967296 is refused for 32
  // bits.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// What one "{name}" stands for: a key, or a poll mark for the next key.
struct Braced {
  // Interpret fills exactly one of these two; ParseKeyScript takes an empty `key` to mean a mark.
  std::optional<KeyInput> key;
  std::optional<std::uint32_t> pollMark;
};

std::optional<Braced> Interpret(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (SameName(name, named.name)) return Braced{named.key, std::nullopt};
  }
  if (!name.empty() && name.front() == '#') {
    // "#65" is the key A, while "#256" and a bare "#" give nothing and end up typed as text.
    if (auto code = Number<unsigned>(name.substr(1)); code && *code <= 255) {
      return Braced{KeyInput::Ascii(static_cast<std::uint8_t>(*code)), std::nullopt};
    }
    return std::nullopt;
  }
  // More than 5 characters means something follows the blank, so "poll" alone is no mark. Extra
  // blanks before the count are skipped, but one after it makes Number refuse the text.
  if (name.size() > 5 && SameName(name.substr(0, 4), "poll") && name[4] == ' ') {
    std::string_view count = name.substr(5);
    while (!count.empty() && count.front() == ' ') count.remove_prefix(1);
    if (auto n = Number<std::uint32_t>(count)) return Braced{std::nullopt, *n};
  }
  return std::nullopt;
}

}  // namespace

std::vector<ScriptKey> ParseKeyScript(std::string_view script, std::vector<std::string>* problems) {
  std::vector<ScriptKey> keys;
  // No byte yields more than one key, so this is always enough room.
  keys.reserve(script.size());
  std::optional<std::uint32_t> mark;
  auto report = [problems](std::size_t offset, std::string text) {
    if (problems != nullptr) {
      problems->push_back("offset " + std::to_string(offset) + ": " + std::move(text));
    }
  };
  // Every key goes through here, typed braces and line ends included, so a waiting mark is used by
  // exactly one key.
  auto press = [&keys, &mark](KeyInput key) {
    keys.push_back(ScriptKey{key, mark});
    mark.reset();
  };

  for (std::size_t i = 0; i < script.size(); ++i) {
    char c = script[i];
    // Dropping CR makes a CR LF line end a single Enter.
    if (c == '\r') continue;
    if (c == '\n') {
      press(KeyInput::Ascii(key::kEnter));
      continue;
    }
    if (c != '{') {
      press(KeyInput::Ascii(static_cast<std::uint8_t>(c)));
      continue;
    }
    // Tested before any name is looked for, so "{{enter}" types the text "{enter}" and not the
    // Enter key.
    if (i + 1 < script.size() && script[i + 1] == '{') {
      press(KeyInput::Ascii('{'));
      ++i;
      continue;
    }
    std::size_t close = script.find('}', i + 1);
    std::optional<Braced> braced;
    std::string_view name;
    // The length limit keeps a stray '{' from pairing with a '}' far away. The longest poll count,
    // "poll 4294967295", has 15 characters and still fits.
    if (close != std::string_view::npos && close - i - 1 <= kLongestName) {
      name = script.substr(i + 1, close - i - 1);
      braced = Interpret(name);
    }
    if (!braced) {
      report(i, close == std::string_view::npos || close - i - 1 > kLongestName
                    ? std::string("'{' opens no key name; typed as it stands")
                    : "unknown key name {" + std::string(name) + "}; typed as it stands");
      // Only the brace is pressed and `i` stays on it, so the rest is read afresh: "{up2}" types
      // five keys, and in "{a{up}" the inner "{up}" still counts as a key.
      press(KeyInput::Ascii('{'));
      continue;
    }
    // Moves to the closing brace; the loop's own step then passes it.
    i = close;
    if (braced->key) {
      press(*braced->key);
    } else {
      if (mark) report(i, "a second {poll} before a key; the later one counts");
      mark = braced->pollMark;
    }
  }
  if (mark) report(script.size(), "{poll} with no key after it; ignored");
  return keys;
}

}  // namespace veldan
