#include "manual_text.h"

#include <sstream>
#include <vector>

namespace veldan {
namespace {

constexpr std::size_t kWidth = 80;
constexpr std::size_t kBodyIndent = 7;  // as man(1) sets a page
constexpr std::size_t kTagIndent = 7;
constexpr std::size_t kTaggedIndent = 14;

// Drops font changes and the zero-width escape, and spells out the others.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    if (next == 'f') {
      ++i;  // \fB, \fI, \fR, \fP
    } else if (next == '-' || next == 'e') {
      out += next == '-' ? '-' : '\\';
    } else if (next != '&') {
      out += next;
    }
  }
  return out;
}

// The arguments of a macro line, quotes honoured.
std::vector<std::string> Arguments(std::string_view rest) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    if (i >= rest.size()) break;
    std::string arg;
    if (rest[i] == '"') {
      ++i;
      while (i < rest.size() && rest[i] != '"') arg += rest[i++];
      ++i;
    } else {
      while (i < rest.size() && rest[i] != ' ') arg += rest[i++];
    }
    args.push_back(arg);
  }
  return args;
}

// Collects words and sets them as filled lines at the current indent.
class Page {
 public:
  void Words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) words_.push_back(word);
  }
  // Text glued to the word before it (".BR veldan (6)" gives "veldan(6)").
  void Glued(std::string_view text) {
    if (text.empty()) return;
    if (words_.empty()) {
      Words(text);
    } else {
      words_.back() += std::string(text);
    }
  }
  void Flush() {
    std::string line;
    for (const std::string& word : words_) {
      if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
        Emit(line);
        line.clear();
      }
      if (line.empty()) {
        line = std::string(indent_, ' ') + word;
      } else {
        line += ' ' + word;
      }
    }
    if (!line.empty()) Emit(line);
    words_.clear();
  }
  void Blank() {
    Flush();
    if (!text_.empty() && !text_.ends_with("\n\n")) text_ += '\n';
  }
  void Line(const std::string& line) {
    Flush();
    Emit(line);
  }
  void SetIndent(std::size_t indent) {
    Flush();
    indent_ = indent;
  }
  // A tag line of .TP: the text after it starts on the tag's line when the tag is
  // short enough, as man(1) does.
  void Tag(const std::string& tag) {
    Flush();
    if (kTagIndent + tag.size() + 1 <= kTaggedIndent) {
      indent_ = kTaggedIndent;
      pendingTag_ = std::string(kTagIndent, ' ') + tag;
    } else {
      Emit(std::string(kTagIndent, ' ') + tag);
      indent_ = kTaggedIndent;
    }
  }
  std::string Text() {
    Flush();
    while (text_.ends_with("\n\n")) text_.pop_back();
    return text_;
  }

 private:
  void Emit(std::string line) {
    if (!pendingTag_.empty()) {
      line.replace(0, pendingTag_.size(), pendingTag_);
      pendingTag_.clear();
    }
    text_ += line + '\n';
  }
  std::vector<std::string> words_;
  std::size_t indent_ = kBodyIndent;
  std::string pendingTag_;
  std::string text_;
};

}  // namespace

std::string ManualText(std::string_view roff) {
  Page page;
  bool tagNext = false;  // the line after .TP is the tag
  std::string tag;
  std::istringstream in{std::string(roff)};
  std::string raw;
  while (std::getline(in, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string macro;
    std::string rest = raw;
    if (!raw.empty() && raw[0] == '.') {
      const std::size_t space = raw.find(' ');
      macro = raw.substr(1, space == std::string::npos ? std::string::npos : space - 1);
      rest = space == std::string::npos ? "" : raw.substr(space + 1);
    }
    std::vector<std::string> args = Arguments(Unescape(rest));
    // What the line says, fonts dropped: alternating macros glue their parts.
    std::string said;
    if (macro.empty()) {
      said = Unescape(raw);
    } else if (macro == "B" || macro == "I") {
      for (const std::string& a : args) said += (said.empty() ? "" : " ") + a;
    } else if (macro.size() == 2 && std::string("BIR").find(macro[0]) != std::string::npos) {
      for (const std::string& a : args) said += a;
    }
    if (macro == "TH") {
      const std::string title = args.size() >= 2 ? args[0] + "(" + args[1] + ")" : "MANUAL";
      page.Line(title);
      page.Blank();
    } else if (macro == "SH" || macro == "SS") {
      std::string heading;
      for (const std::string& a : args) heading += (heading.empty() ? "" : " ") + a;
      page.Blank();
      page.SetIndent(kBodyIndent);
      page.Line(std::string(macro == "SH" ? 0 : 3, ' ') + heading);
    } else if (macro == "PP" || macro == "P" || macro == "LP") {
      page.Blank();
      page.SetIndent(kBodyIndent);
    } else if (macro == "TP") {
      page.Blank();
      tagNext = true;
    } else if (macro == "br") {
      page.Flush();
    } else if (!macro.empty() && said.empty()) {
      // .nh and the like change nothing in plain text.
    } else if (tagNext) {
      tag += said;
      page.Tag(tag);
      tag.clear();
      tagNext = false;
    } else if (macro.size() == 2 && (said.starts_with(",") || said.starts_with(".") ||
                                     said.starts_with("(") || said.starts_with(";"))) {
      page.Glued(said);
    } else {
      page.Words(said);
    }
  }
  return page.Text();
}

}  // namespace veldan
