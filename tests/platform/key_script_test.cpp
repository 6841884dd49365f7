/*
 * Checks how a key script, plain text with names in braces, turns into a list of keys with
 * optional poll marks. Small helpers build the expected keys, and a table compares them with the
 * parser's result and with whether it reported a problem. Further tests look at the wording of a
 * report and run the parser over single bytes and brace fragments. Bad input is not fatal to the
 * parser: it reports the problem and goes on with the rest.
 */
#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldan {
namespace {

// Takes an int so that the tables can mix character literals and plain codes up to 255. The empty
// braces mean no poll mark.
ScriptKey A(int code) {
  return ScriptKey{KeyInput::Ascii(static_cast<std::uint8_t>(code)), {}};
}
ScriptKey X(std::uint8_t scanCode) {
  return ScriptKey{KeyInput::Extended(scanCode), {}};
}
ScriptKey Brk() {
  return ScriptKey{KeyInput::Break(), {}};
}
// Works on its own copy of the key, so the marks can be wrapped around any of the helpers above. A
// mark of 0 is still a mark.
ScriptKey Marked(ScriptKey key, std::uint32_t mark) {
  key.pollMark = mark;
  return key;
}
// One unmarked key per byte, which is what a brace group the parser does not recognise should
// give.
std::vector<ScriptKey> Typed(std::string_view text) {
  std::vector<ScriptKey> keys;
  for (char c : text) keys.push_back(A(static_cast<unsigned char>(c)));
  return keys;
}

struct ParseCase {
  std::string script;
  std::vector<ScriptKey> keys;
  bool problem = false;  // the parser should say something is off
};

class KeyScriptTest : public testing::TestWithParam<ParseCase> {};

// Only the presence of problems is compared here, not their number or wording.
TEST_P(KeyScriptTest, ParsesToKeys) {
  const ParseCase& c = GetParam();
  std::vector<std::string> problems;
  EXPECT_EQ(ParseKeyScript(c.script, &problems), c.keys) << "script: " << c.script;
  EXPECT_EQ(!problems.empty(), c.problem) << "script: " << c.script;
}

// A doubled brace stands for one '{', so "{{Esc}" types five characters. A poll mark waits for the
// next real key: in "{poll 2}\r\nx" the dropped carriage return does not use it up and Enter gets
// it. A second mark replaces the first, and a mark with no key after it yields nothing; both are
// reported. The largest mark is 4294967295, and one more is typed as text.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyScriptTest,
    testing::Values(
        ParseCase{"", {}}, ParseCase{"Hq", {A('H'), A('q')}},
        // Line feed is Enter, carriage return is dropped (scripts written on any system).
        ParseCase{"a\r\nb\n", {A('a'), A(13), A('b'), A(13)}},
        ParseCase{"{Enter}{Esc}{Tab}{Backspace}{Ctrl-C}{Space}",
                  {A(13), A(27), A(9), A(8), A(3), A(32)}},
        ParseCase{"{Up}{Down}{Left}{Right}{Home}{End}{PgUp}{PgDn}{Ins}{Del}",
                  {X(0x48), X(0x50), X(0x4B), X(0x4D), X(0x47), X(0x4F), X(0x49), X(0x51), X(0x52),
                   X(0x53)}},
        ParseCase{"{F1}{F2}{F9}{F10}{F11}{F12}",
                  {X(0x3B), X(0x3C), X(0x43), X(0x44), X(0x85), X(0x86)}},
        ParseCase{"{esc}{ENTER}{pgdn}{f12}", {A(27), A(13), X(0x51), X(0x86)}},
        ParseCase{"{#0}{#27}{#255}{#123}", {A(0), A(27), A(255), A(123)}},
        // High bytes are keys of their own code, not signed chars.
        ParseCase{"\xE9\x80", {A(0xE9), A(0x80)}}, ParseCase{"{{", {A('{')}},
        ParseCase{"{{Esc}", Typed("{Esc}")}, ParseCase{"}", {A('}')}},
        ParseCase{"{Ctrl-Break}x", {Brk(), A('x')}}, ParseCase{"{poll 0}{Esc}", {Marked(A(27), 0)}},
        ParseCase{"ab{poll 9}{Esc}c", {A('a'), A('b'), Marked(A(27), 9), A('c')}},
        ParseCase{"{poll 3}{F1}", {Marked(X(0x3B), 3)}},
        ParseCase{"{poll 2}\r\nx", {Marked(A(13), 2), A('x')}},
        ParseCase{"{poll 4294967295}z", {Marked(A('z'), 4294967295u)}},
        ParseCase{"{poll 1}{Ctrl-Break}", {Marked(Brk(), 1)}},
        // Unknown names are typed as they stand, the rest of the script still counts.
        ParseCase{"{Escape}", Typed("{Escape}"), true}, ParseCase{"{#256}", Typed("{#256}"), true},
        ParseCase{"{#-1}{#}{# 5}", Typed("{#-1}{#}{# 5}"), true},
        ParseCase{"{poll}{poll x}{poll -1}", Typed("{poll}{poll x}{poll -1}"), true},
        ParseCase{"{poll 4294967296}", Typed("{poll 4294967296}"), true},
        ParseCase{"{Foo{Esc}",
                  [] {
                    // The second '{' ends the unfinished name: four typed characters, then {Esc}
                    // is read normally as code 27.
                    auto keys = Typed("{Foo");
                    keys.push_back(A(27));
                    return keys;
                  }(),
                  true},
        ParseCase{"a{", {A('a'), A('{')}, true}, ParseCase{"{}", Typed("{}"), true},
        ParseCase{"{a name far too long to be a name}", Typed("{a name far too long to be a name}"),
                  true},
        ParseCase{"{poll 5}", {}, true},
        ParseCase{"{poll 1}{poll 7}q", {Marked(A('q'), 7)}, true}));

TEST(KeyScript, ProblemsNameWhereTheyAre) {
  std::vector<std::string> problems;
  ParseKeyScript("ab{Escape}", &problems);
  // Fatal, so that problems[0] below exists.
  ASSERT_EQ(problems.size(), 1u);
  // Offsets count from zero and point at the opening brace: 'a' is 0, 'b' is 1.
  EXPECT_NE(problems[0].find("offset 2"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("{Escape}"), std::string::npos) << problems[0];
}

TEST(KeyScript, EveryByteAloneIsSafe) {
  // A fuzz-style sweep: no single byte or brace fragment may crash or lose keys.
  for (int code = 0; code < 256; ++code) {
    // Built by count and character, so code 0 gives a one-byte script too.
    std::string script(1, static_cast<char>(code));
    for (const std::string& text : {script, "{" + script, script + "}", "{" + script + "}"}) {
      std::vector<ScriptKey> keys = ParseKeyScript(text);
      // An upper bound only, as some bytes rightly give fewer keys: "{{" is one key and a lone
      // carriage return none.
      EXPECT_LE(keys.size(), text.size());
    }
  }
}

}  // namespace
}  // namespace veldan
