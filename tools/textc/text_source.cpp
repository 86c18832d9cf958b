// Reading and encoding the text sources.
#include "tools/textc/text_source.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "app/files/report_text.h"
#include "app/reports/entry_names.h"
#include "app/reports/string_table.h"
#include "app/reports/text_library.h"
#include "platform/code_page.h"
#include "platform/paths.h"

namespace velmo::textc {
namespace {

// Entry sizes go into the index as std::int16_t, so 32767 is the largest size that survives the
// cast in compile_library.
constexpr int kMostEntryBytes = 32767;

// Unicode code point to code page 437 byte, for the bytes above 0x7F.
const std::map<char32_t, std::uint8_t>& cp437_bytes() {
  // Built once, on the first call, by asking the platform for the code point of each byte from
  // 0x80 to 0xFF and turning the pair round. emplace keeps the lower byte if two bytes give the
  // same code point.
  static const std::map<char32_t, std::uint8_t> map = [] {
    std::map<char32_t, std::uint8_t> m;
    for (int b = 0x80; b <= 0xFF; ++b)
      m.emplace(platform::oem_code_point(static_cast<unsigned char>(b)),
                static_cast<std::uint8_t>(b));
    return m;
  }();
  return map;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim_left(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  return s;
}

// What counts is whether the result is odd or even. In "a\\" the two backslashes are one escaped
// backslash and end nothing; with one or three, the last backslash is free to escape what follows
// it.
std::size_t trailing_backslashes(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] == '\\') ++n;
  return n;
}

// A text line without its blanks at both ends (an escaped blank at the end stays), and whether
// it ends with the "join the next line" backslash (which is removed).
struct TrimmedLine {
  std::string text;
  bool join = false;
};

TrimmedLine trim_line(std::string_view raw) {
  std::string_view s = trim_left(raw);
  std::size_t end = s.size();
  while (end > 0 && is_blank(s[end - 1])) --end;
  TrimmedLine out;
  // Must be known before the backslashes are judged: the same final "\" is an escaped blank if
  // blanks were cut after it and a join mark if nothing was.
  const bool cut_blank = end < s.size();
  std::string_view kept = s.substr(0, end);
  const std::size_t slashes = trailing_backslashes(kept);
  if (slashes % 2 == 1) {
    if (cut_blank) {
      // However many blanks or tabs were cut, exactly one blank comes back, and line() reads it
      // with the backslash as an escape.
      out.text = std::string(kept) + " ";  // "\ " at the end: an escaped blank
    } else {
      out.text = std::string(kept.substr(0, kept.size() - 1));
      out.join = true;
    }
  } else {
    out.text = std::string(kept);
  }
  return out;
}

// Turns marked-up lines into report bytes for one entry or key. out_ and plain_ grow in step, one
// flag for each byte, and the flag tells take() which bytes may be compressed. Call at() before
// line(), since errors read the file and line set there. Open styles live here and not in line(),
// so bold or emphasis can run over several source lines.
class Encoder {
 public:
  Encoder(bool table, Diagnostics& d) : table_(table), d_(d) {}

  // Keeps a pointer to the name, not a copy, so the string must outlive the later calls that may
  // report an error.
  void at(const std::string& file, int line) {
    file_ = &file;
    line_ = line;
  }
  void raw(char c) {
    out_.push_back(c);
    plain_.push_back(false);
  }
  void raw(std::string_view s) {
    for (char c : s) raw(c);
  }
  void plain(char c) {
    out_.push_back(c);
    plain_.push_back(true);
  }
  // Looks at the last byte only, and a plain byte does not count: the line ends asked for by the
  // markup are written with raw().
  bool ends_with_line_end() const {
    return !out_.empty() && !plain_.back() &&
           (static_cast<unsigned char>(out_.back()) == files::kSoftLineEnd ||
            static_cast<unsigned char>(out_.back()) == files::kLineEnd);
  }
  // Both bytes are raw so that compression cannot touch the pair or separate it.
  void escaped(unsigned char c) {
    raw('~');
    raw(static_cast<char>(c));
  }
  // A character that stands for itself in the report.
  void literal(unsigned char c) {
    // In a table a single $ begins a template code, so a $ meant as text is doubled: "\$" comes
    // out as "$$". In library text it takes the branches below like other characters.
    if (table_ && c == '$') {
      raw("$$");
    } else if (files::keeps_escape(c)) {
      escaped(c);
    } else {
      plain(static_cast<char>(c));
    }
  }

  void line(std::string_view text);

  // Used for "# " lines. It opens the same style as ==, so an == inside such a line closes it
  // early, and close_headline() then finds it off and reports that.
  void open_headline() {
    raw('[');
    head_ = {true, line_};
  }
  bool close_headline() {
    if (!head_.on) {
      error("the headline is closed inside its own line by ==");
      return false;
    }
    raw(']');
    head_.on = false;
    return true;
  }

  // Every style must be closed at the end of a paragraph or key.
  void check_closed(const char* where) {
    // The error names the line where the style was opened, not the one where the paragraph ended.
    // Switching the style off afterwards keeps one forgotten mark from being reported again for
    // later paragraphs.
    auto check = [&](Open& o, const char* markup, const char* style) {
      if (!o.on) return;
      d_.error(*file_, o.line,
               std::string(style) + " opened with " + markup + " is not closed by the end of the " +
                   where);
      o.on = false;
    };
    check(bold_, "**", "bold");
    check(emph_, "*", "emphasis");
    check(head_, "==", "headline");
  }

  // Hands over the bytes and empties both buffers. With compress set, the output is cut into runs
  // of equal flags and only plain runs go through the compressor: "ab**cd" is compressed as "ab"
  // and "cd", with the "{" between them copied unchanged.
  std::string take(bool compress) {
    std::string out;
    if (!compress) {
      out = std::move(out_);
    } else {
      std::size_t i = 0;
      while (i < out_.size()) {
        // j starts on i itself, so a run holds at least one byte and the loop moves on.
        std::size_t j = i;
        while (j < out_.size() && plain_[j] == plain_[i]) ++j;
        std::string_view run(out_.data() + i, j - i);
        out += plain_[i] ? files::compress_plain_text(run) : std::string(run);
        i = j;
      }
    }
    out_.clear();
    plain_.clear();
    return out;
  }

 private:
  struct Open {
    bool on = false;
    int line = 0;
  };
  void error(std::string message) { d_.error(*file_, line_, std::move(message)); }
  // One markup sign serves for opening and closing: "**a**" becomes "{a}". The line is stored on
  // closing too, but check_closed() reads it only while the style is on.
  void toggle(Open& o, char on, char off) {
    raw(o.on ? off : on);
    o.on = !o.on;
    o.line = line_;
  }
  void command(std::string_view content);

  bool table_;
  Diagnostics& d_;
  const std::string* file_ = nullptr;
  int line_ = 0;
  std::string out_;
  std::vector<bool> plain_;
  Open bold_, emph_, head_;
};

// Handles what stands between { and }. It is tried as a column layout, then as a raw ^ command,
// then as a person word; a refusal writes an error and adds nothing to the output.
void Encoder::command(std::string_view content) {
  std::string_view c = trim_left(content);
  while (!c.empty() && is_blank(c.back())) c.remove_suffix(1);
  if (c.substr(0, 7) == "columns") {
    std::string layout(c.substr(7));
    // With the colon turned into a blank, "80: 1 20 40" is a plain list of four numbers, the first
    // being the width.
    std::replace(layout.begin(), layout.end(), ':', ' ');
    std::vector<long> numbers;
    std::size_t i = 0;
    bool bad = false;
    while (i < layout.size()) {
      while (i < layout.size() && is_blank(layout[i])) ++i;
      if (i >= layout.size()) break;
      std::size_t j = i;
      if (layout[j] == '-') ++j;
      std::size_t digits = j;
      while (j < layout.size() && std::isdigit(static_cast<unsigned char>(layout[j]))) ++j;
      // A number needs at least one digit, at most four, and a blank or the end behind it. The
      // digit limit also means std::stol below cannot overflow.
      if (j == digits || j - digits > 4 || (j < layout.size() && !is_blank(layout[j]))) {
        bad = true;
        break;
      }
      numbers.push_back(std::stol(layout.substr(i, j - i)));
      i = j;
    }
    // The width is counted too, so 2 to 11 numbers stand for 1 to 10 positions.
    if (bad || numbers.size() < 2 || numbers.size() > 11) {
      error("{columns W: P1 .. Pn} takes a width and 1 to 10 positions, whole numbers");
      return;
    }
    if (numbers[0] < 20) {
      error("the natural width of a column layout must be at least 20");
      return;
    }
    // Writes the width, the count of positions and then the positions, with a comma after each:
    // {columns 80: 1 20 40} becomes "^@,80,3,1,20,40,".
    std::string out =
        "^@," + std::to_string(numbers[0]) + "," + std::to_string(numbers.size() - 1) + ",";
    for (std::size_t k = 1; k < numbers.size(); ++k) out += std::to_string(numbers[k]) + ",";
    raw(out);
    return;
  }
  // The characters are checked before anything is written, so a refused command leaves no partial
  // output. A blank is below 0x21 and is refused as well.
  if (!c.empty() && c.front() == '^') {
    for (char ch : c)
      if (static_cast<unsigned char>(ch) < 0x21 || static_cast<unsigned char>(ch) > 0x7E) {
        error("a raw command {^X} holds printable ASCII characters only");
        return;
      }
    raw(c);
    return;
  }
  // The lookup can give its own reason for a refusal, which is then reported in place of the
  // general message below.
  std::string refusal;
  if (auto word = reports::find_person_word(std::string(c), &refusal)) {
    raw('^');
    raw(files::person_word_command(word->person, word->word));
    return;
  }
  if (!refusal.empty())
    error(refusal);
  else
    error("{" + std::string(c) +
          "} is not a person word (see the list in data/text/README.md); "
          "write \\{ for a brace");
}

// Reads the text from left to right; each branch moves i past what it used. After an unknown
// escape or a stray } the scan goes on, so one line can yield several errors, but an unclosed { or
// broken UTF-8 ends the line because the place to resume is not known.
void Encoder::line(std::string_view t) {
  std::size_t i = 0;
  const std::size_t n = t.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    // At the end of the text this is 0, which matches none of the two-character marks, so the
    // tests below need no length check of their own.
    const unsigned char next = i + 1 < n ? static_cast<unsigned char>(t[i + 1]) : 0;
    if (c == '\\') {
      // trim_line() leaves no such backslash at the end, but encode_markup_line() passes its text
      // untrimmed, and there it stands for itself.
      if (i + 1 >= n) {
        literal('\\');
        ++i;
        continue;
      }
      i += 2;
      if (next == 'n')
        raw(static_cast<char>(files::kLineEnd));
      else if (next == 's')
        raw(static_cast<char>(files::kSoftLineEnd));
      else if (next == ' ')
        plain(' ');
      else if (next < 0x80 && std::ispunct(next))
        literal(next);
      else
        error(std::string("unknown escape \\") + static_cast<char>(next) +
              " (write \\\\ for a backslash)");
      continue;
    }
    if (c == '*') {
      // The double star has to be tried first, or "**a" would be read as emphasis switched on and
      // off again and come out as "<>a".
      if (next == '*') {
        toggle(bold_, '{', '}');
        i += 2;
      } else {
        toggle(emph_, '<', '>');
        ++i;
      }
      continue;
    }
    if (c == '=' && next == '=') {
      toggle(head_, '[', ']');
      i += 2;
      continue;
    }
    if (c == '{') {
      // The first } ends the command, even one with a backslash before it, since the content of
      // the braces is not read for escapes.
      std::size_t close = t.find('}', i + 1);
      if (close == std::string_view::npos) {
        error("{ without } on the same line (write \\{ for a brace)");
        return;
      }
      command(t.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    if (c == '}') {
      error("} without { (write \\} for a brace)");
      ++i;
      continue;
    }
    if (c == '$' && table_) {
      // A template code passes through as it is: "$x", "$^x".
      raw('$');
      // The character after the $ is copied without being read as markup, so "$*" does not start
      // emphasis. After "^" one more is taken: "$^x" is three bytes. A $ at the end of the text
      // goes out alone.
      ++i;
      if (i < n) {
        const char x = t[i++];
        raw(x);
        if (x == '^' && i < n) raw(t[i++]);
      }
      continue;
    }
    if (c == '|') {
      // Goes out raw, bypassing literal(), which would decide whether the character needs the "~"
      // escape; "\|" takes that other way.
      raw('|');
      ++i;
      continue;
    }
    // Must stand before the test for control characters, which would refuse the tab.
    if (c == '\t') {
      plain(' ');
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      error("a control character in the text");
      ++i;
      continue;
    }
    if (c < 0x80) {
      literal(c);
      ++i;
      continue;
    }
    // UTF-8: one character of code page 437.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // Takes the payload bits of the lead byte; the loop below adds six bits for each following
    // byte. For the bytes C3 A9, extra is 1 and cp starts as 3, then becomes 3 * 64 + 0x29 = 0xE9.
    char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
    // A following byte without a lead byte has extra -1. Otherwise i + extra is the index of the
    // last byte of the character and must lie inside the text before the loop reads it.
    bool malformed = extra < 0 || i + static_cast<std::size_t>(extra) >= n + 0;
    for (int k = 1; !malformed && k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(t[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) malformed = true;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (malformed) {
      error("the line is not valid UTF-8");
      return;
    }
    // Steps over the whole character before the lookup, so one that is not in the code page costs
    // one error and the scan resumes at the next character.
    i += static_cast<std::size_t>(extra) + 1;
    auto it = cp437_bytes().find(cp);
    if (it == cp437_bytes().end()) {
      char buf[96];
      std::snprintf(buf, sizeof buf,
                    "the character U+%04X is not in code page 437 (write \" ' or - instead)",
                    static_cast<unsigned>(cp));
      error(buf);
      continue;
    }
    // Characters above ASCII are written with the "~" escape without asking keeps_escape, and as
    // raw bytes they stay out of the compression.
    escaped(it->second);
  }
}

// ---- source structure ----

struct Heading {
  std::string name;
  int line = 0;
};

struct BodyLine {
  int line = 0;
  std::string text;  // as written
};

// Headings that share one text, with the lines of that text. The file pointer refers to the
// caller's SourceFile, which must stay where it is while the group is in use.
struct Group {
  const SourceFile* file = nullptr;
  std::vector<Heading> headings;
  std::vector<BodyLine> lines;
};

struct Directive {
  const SourceFile* file = nullptr;
  int line = 0;
  std::string text;
};

bool blank_line(std::string_view s) {
  return trim_left(s).empty();
}

// Cuts one file into groups and appends them to the lists shared by all sources. Headings gather
// until text follows, and the next heading after that text closes the group: "[a]", "[b]", "text",
// "[c]" puts a and b on one text and starts a new group with c.
void parse_file(const SourceFile& file, std::vector<Group>& groups,
                std::vector<Directive>& directives, Diagnostics& d) {
  Group current;
  current.file = &file;
  // Stores the current group without its outer blank lines and starts a new one. The heading
  // branch calls it only when there is text, so the error about missing text can come only from
  // the last call, for headings at the end of the file.
  auto finish = [&] {
    if (current.headings.empty()) return;
    while (!current.lines.empty() && blank_line(current.lines.back().text))
      current.lines.pop_back();
    while (!current.lines.empty() && blank_line(current.lines.front().text))
      current.lines.erase(current.lines.begin());
    if (current.lines.empty()) {
      d.error(file.name, current.headings.back().line,
              "[" + current.headings.back().name +
                  "] has no text (for an empty table string write "
                  "a line holding only \\)");
    } else {
      groups.push_back(current);
    }
    current = Group{};
    current.file = &file;
  };
  int number = 0;
  std::size_t pos = 0;
  const std::string& text = file.text;
  // The condition allows pos == size so that an empty rest after a final line end is seen; the
  // break below then drops it. "a\n" is one line, not two, and "a" without a line end is also one.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    ++number;
    const bool last = end >= text.size();
    pos = end + 1;
    if (last && raw.empty()) break;
    std::string_view t = trim_left(raw);
    // A comment line vanishes instead of counting as blank, so it does not split a paragraph. It
    // has been counted in number already, which keeps later error lines right.
    if (t.substr(0, 2) == "//") continue;
    if (!t.empty() && t.front() == '[') {
      std::string_view h = t;
      while (!h.empty() && is_blank(h.back())) h.remove_suffix(1);
      // h holds at least the "[", so back() is defined; a lone "[" ends up here as an error.
      if (h.back() != ']') {
        d.error(file.name, number,
                "a heading is a whole line [..]; write \\[ for a line that begins with a bracket");
        continue;
      }
      // Blank lines between two headings do not part them: they are thrown away and both headings
      // get the text that follows.
      const bool only_blanks = std::all_of(current.lines.begin(), current.lines.end(),
                                           [](const BodyLine& l) { return blank_line(l.text); });
      if (!current.headings.empty() && !only_blanks) finish();
      current.lines.clear();
      current.headings.push_back({std::string(h.substr(1, h.size() - 2)), number});
      continue;
    }
    // @words is let through because it is the body of a table key, not a statement about the file.
    // A text line that begins with @ needs a backslash in front.
    if (!t.empty() && t.front() == '@' && t.substr(0, 6) != "@words") {
      if (!current.headings.empty() || (!groups.empty() && groups.back().file == &file))
        d.error(file.name, number, "a directive comes before the first heading of its file");
      else
        directives.push_back({&file, number, std::string(t)});
      continue;
    }
    if (current.headings.empty()) {
      if (!t.empty()) d.error(file.name, number, "text before the first heading");
      continue;
    }
    current.lines.push_back({number, raw});
  }
  finish();
}

// Library paragraphs: lines joined with blanks, blank lines between paragraphs, "# " lines
// alone; an empty line between paragraphs and a line end after each.
std::string encode_library_text(const Group& g, bool compress, Diagnostics& d) {
  // The lines "a", "b", "", "c" come out as "a b", line end, line end, "c", line end: one line end
  // closes a paragraph, and the next paragraph writes the empty line before itself, so no empty
  // line trails the text.
  Encoder e(false, d);
  bool in_paragraph = false;
  bool any = false;
  // Says whether the line before ended in a join mark. It is read only inside a running paragraph,
  // so a value left over from before a blank line has no effect.
  bool joined = false;
  auto end_paragraph = [&] {
    if (!in_paragraph) return;
    e.check_closed("paragraph");
    e.raw(static_cast<char>(files::kLineEnd));
    in_paragraph = false;
  };
  for (const BodyLine& l : g.lines) {
    e.at(g.file->name, l.line);
    if (blank_line(l.text)) {
      end_paragraph();
      continue;
    }
    std::string_view t = trim_left(l.text);
    if (t.substr(0, 6) == "@words") {
      d.error(g.file->name, l.line, "@words belongs to the person-word keys of a string table");
      continue;
    }
    // The blank after # is required; "#5" at the start of a line is ordinary text.
    const bool headline = t.size() >= 2 && t[0] == '#' && is_blank(t[1]);
    if (headline || !in_paragraph) {
      // A headline ends the running paragraph even without a blank line before it; for the first
      // line of a paragraph the call does nothing.
      end_paragraph();
      if (any) e.raw(static_cast<char>(files::kLineEnd));  // the empty line between
      any = true;
      in_paragraph = true;
    } else if (!joined && !e.ends_with_line_end()) {
      e.plain(' ');  // lines join with a blank, except after a written line end
    }
    if (headline) {
      TrimmedLine tl = trim_line(t.substr(2));
      e.open_headline();
      e.line(tl.text);
      e.close_headline();
      // Ending the paragraph here puts the line below the headline into a paragraph of its own. A
      // join mark on the headline is dropped for the same reason.
      end_paragraph();
      joined = false;
      continue;
    }
    TrimmedLine tl = trim_line(t);
    e.line(tl.text);
    joined = tl.join;
  }
  end_paragraph();
  return e.take(compress);
}

// A comma is not allowed because it separates the words in the finished string. The parameter is
// unsigned because std::isalnum is undefined for negative values.
bool person_word_char(unsigned char c) {
  return std::isalnum(c) || c == ' ' || c == '\'' || c == '-' || c == '.';
}

// Table text: line for line, "\" at the end joining, blank lines kept inside.
std::string encode_table_text(const Group& g, Diagnostics& d) {
  const std::string& file = g.file->name;
  // The first line that is not blank decides the form of the key: with @words it must be the only
  // one, otherwise the lines are encoded as text.
  std::vector<const BodyLine*> content;
  for (const BodyLine& l : g.lines)
    if (!blank_line(l.text)) content.push_back(&l);
  if (!content.empty() && trim_left(content.front()->text).substr(0, 6) == "@words") {
    const BodyLine& l = *content.front();
    if (content.size() > 1) {
      d.error(file, content[1]->line, "a person-word key holds its @words line only");
      return {};
    }
    std::string_view rest = trim_left(l.text).substr(6);
    std::vector<std::string> words;
    std::size_t start = 0;
    // Splits at each bar and trims the parts. Empty parts are kept, so "a||b" counts as three
    // words and the empty one is reported below by its position.
    while (true) {
      std::size_t bar = rest.find('|', start);
      std::string_view w = trim_left(
          rest.substr(start, bar == std::string_view::npos ? rest.size() - start : bar - start));
      while (!w.empty() && is_blank(w.back())) w.remove_suffix(1);
      words.emplace_back(w);
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
    if (words.size() != files::kPersonWordCount) {
      d.error(file, l.line,
              "@words takes exactly 16 words separated by |, not " + std::to_string(words.size()));
      return {};
    }
    // The result has the form ",w1,w2,w3,": each word has a comma on both sides, the first
    // included.
    std::string out = ",";
    for (std::size_t k = 0; k < words.size(); ++k) {
      if (words[k].empty()) {
        d.error(file, l.line, "person word " + std::to_string(k + 1) + " is empty");
        return {};
      }
    }
    for (const std::string& w : words) {
      for (unsigned char c : w)
        if (!person_word_char(c)) {
          d.error(file, l.line,
                  "person word \"" + w + "\": only letters, digits, blanks, ' - and . are allowed");
          return {};
        }
      out += w + ",";
    }
    // One comma is left out of the count. The string is still returned, but the error makes
    // compile_table give no result.
    if (out.size() - 1 > files::kPersonWordsLimit)
      d.error(file, l.line, "the 16 person words take more than 500 bytes");
    return out;
  }
  Encoder e(true, d);
  for (const BodyLine& l : g.lines) {
    e.at(file, l.line);
    std::string_view t = trim_left(l.text);
    // parse_file has removed the blank lines at both ends, so one found here lies inside the text
    // and becomes an empty line.
    if (t.empty()) {
      e.raw(static_cast<char>(files::kLineEnd));
      continue;
    }
    if (t.substr(0, 6) == "@words") {
      d.error(file, l.line, "a person-word key holds its @words line only");
      continue;
    }
    const bool headline = t.size() >= 2 && t[0] == '#' && is_blank(t[1]);
    TrimmedLine tl = trim_line(headline ? t.substr(2) : t);
    if (headline) {
      e.open_headline();
      e.line(tl.text);
      e.close_headline();
    } else {
      e.line(tl.text);
    }
    // A joined line gets neither a line end nor a blank, unlike in library text: "a\" and "b" give
    // "ab" and one line end. A sole "\" therefore leaves the string empty.
    if (!tl.join) e.raw(static_cast<char>(files::kLineEnd));
  }
  // Styles are checked once for the whole key, so in a table they may run across blank lines.
  e.check_closed("key");
  return e.take(false);
}

// Reads unsigned numbers separated by commas or blanks. An empty list returns true, so callers
// check the size themselves; after false, out may hold the numbers read so far. At most five
// digits are taken, which std::stoi can hold.
bool parse_int_list(std::string_view s, std::vector<int>& out) {
  out.clear();
  std::string text(s);
  std::replace(text.begin(), text.end(), ',', ' ');
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i >= text.size()) break;
    std::size_t j = i;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j == i || j - i > 5 || (j < text.size() && !is_blank(text[j]))) return false;
    out.push_back(std::stoi(text.substr(i, j - i)));
    i = j;
  }
  return true;
}

}  // namespace

std::string Diagnostics::text() const {
  std::string out;
  for (const Diagnostic& e : errors_)
    out += e.file + ":" + std::to_string(e.line) + ": " + e.message + "\n";
  return out;
}

std::vector<SourceFile> read_source_folder(const std::string& folder, Diagnostics& d) {
  std::vector<SourceFile> files;
  std::error_code ec;
  std::vector<std::filesystem::path> paths;
  // If the folder cannot be opened, ec is set and the loop has no turns; the error is reported
  // after it. The extension is compared exactly, so ".TXT" does not match.
  for (const auto& item : std::filesystem::directory_iterator(folder, ec))
    if (item.path().extension() == ".txt") paths.push_back(item.path());
  if (ec) {
    d.error(folder, 0, "the source folder cannot be read: " + ec.message());
    return files;
  }
  // The order in which a directory is listed is unspecified. Sorting fixes the order of the texts
  // in the output and which of two definitions is reported as the earlier one.
  std::sort(paths.begin(), paths.end());
  for (const auto& p : paths) {
    auto bytes = platform::read_file(p.string());
    if (!bytes) {
      d.error(p.string(), 0, "cannot be read");
      continue;
    }
    files.push_back({p.string(), std::string(bytes->begin(), bytes->end())});
  }
  // Asks d.ok() so that files already reported as unreadable do not also cause a message that
  // there are none.
  if (files.empty() && d.ok()) d.error(folder, 0, "no .txt source files");
  return files;
}

std::optional<std::string> encode_markup_line(std::string_view line, bool table,
                                              Diagnostics& diagnostics) {
  static const std::string kName = "(text)";
  Encoder e(table, diagnostics);
  e.at(kName, 1);
  // The caller's diagnostics may hold errors from earlier lines, so success is judged by whether
  // the count grew and not by ok().
  const std::size_t before = diagnostics.errors().size();
  e.line(line);
  e.check_closed("line");
  std::string out = e.take(false);
  if (diagnostics.errors().size() != before) return std::nullopt;
  return out;
}

// Parses the sources, settles the dimensions, then appends the encoded texts to txt and notes
// where each entry lies. Errors are collected on the way so that one run shows many of them; any
// error in d, even from before the call, means no result.
std::optional<CompiledLibrary> compile_library(std::string_view name,
                                               const std::vector<SourceFile>& sources,
                                               const CompileOptions& options, Diagnostics& d) {
  std::vector<Group> groups;
  std::vector<Directive> directives;
  for (const SourceFile& f : sources) parse_file(f, groups, directives, d);

  CompiledLibrary lib;
  // A library with a known shape has fixed dimensions and named entries. Without one, the
  // dimensions come from @dimensions and headings give indices.
  const reports::LibraryShape* shape = reports::library_shape(name);
  if (shape) {
    lib.dimensions = shape->dimensions;
    lib.dim1 = shape->dim1;
    lib.dim2 = shape->dim2;
    lib.dim3 = shape->dim3;
  }
  bool have_dims = shape != nullptr;
  for (const Directive& dir : directives) {
    std::string_view t = dir.text;
    if (t.substr(0, 11) != "@dimensions") {
      d.error(dir.file->name, dir.line, "unknown directive (libraries know @dimensions)");
      continue;
    }
    std::vector<int> dims;
    if (!parse_int_list(t.substr(11), dims) || dims.size() < 2 || dims.size() > 3 ||
        std::any_of(dims.begin(), dims.end(), [](int v) { return v < 1 || v > 32767; })) {
      d.error(dir.file->name, dir.line, "@dimensions takes two or three numbers from 1 to 32767");
      continue;
    }
    CompiledLibrary want;
    want.dimensions = static_cast<int>(dims.size());
    want.dim1 = dims[0];
    want.dim2 = dims[1];
    want.dim3 = dims.size() == 3 ? dims[2] : 0;
    // For a known shape have_dims is true from the start, so a directive can only confirm it.
    // Otherwise the first valid directive sets the dimensions and later ones must agree.
    if (have_dims && (want.dimensions != lib.dimensions || want.dim1 != lib.dim1 ||
                      want.dim2 != lib.dim2 || want.dim3 != lib.dim3)) {
      d.error(dir.file->name, dir.line,
              shape ? "the reports read " + std::string(name) + " with other dimensions"
                    : std::string("@dimensions differ from an earlier file of this library"));
      continue;
    }
    lib.dimensions = want.dimensions;
    lib.dim1 = want.dim1;
    lib.dim2 = want.dim2;
    lib.dim3 = want.dim3;
    have_dims = true;
  }
  if (!have_dims) {
    d.error(
        sources.empty() ? std::string(name) : sources.front().name, 0,
        std::string(name) + " has no named entries: declare @dimensions and use [#i,j] headings");
    return std::nullopt;
  }
  // Multiplied as long long, because three factors of up to 32767 give about 3.5e13, too much for
  // 32 bits. The limit below is checked before the entry array is allocated.
  const long long count =
      static_cast<long long>(lib.dim1) * lib.dim2 * (lib.dimensions == 3 ? lib.dim3 : 1);
  if (count > 1000000) {
    d.error(std::string(name), 0, "the dimensions make more than a million entries");
    return std::nullopt;
  }
  std::vector<reports::NdxEntry> entries(static_cast<std::size_t>(count));
  // Entry number to the place of its first heading, kept across all files so that a second
  // definition can name the first.
  std::map<long, std::pair<std::string, int>> defined;

  for (const Group& g : groups) {
    std::vector<long> numbers;
    for (const Heading& h : g.headings) {
      std::optional<reports::EntryIndex> index;
      if (shape) {
        index = reports::find_entry(name, h.name);
        if (!index)
          d.error(g.file->name, h.line, "[" + h.name + "] is not an entry of " + std::string(name));
      } else if (!h.name.empty() && h.name.front() == '#') {
        std::vector<int> v;
        // "[#2,5]" gives minor 2 and major 5, with third left at 0 in a library of two dimensions.
        if (parse_int_list(std::string_view(h.name).substr(1), v) &&
            static_cast<int>(v.size()) == lib.dimensions)
          index = reports::EntryIndex{v[0], v[1], lib.dimensions == 3 ? v[2] : 0};
        else
          d.error(g.file->name, h.name.empty() ? 0 : h.line,
                  "[" + h.name + "] must give " + std::to_string(lib.dimensions) + " indices");
      } else {
        d.error(g.file->name, h.line,
                std::string(name) +
                    " has no named entries: headings are [#minor,major] or "
                    "[#minor,major,third]");
      }
      if (!index) continue;
      long n = reports::ndx_entry_number(lib.dimensions, lib.dim1, lib.dim2, lib.dim3, index->minor,
                                         index->major, index->third);
      if (n < 0) {
        d.error(g.file->name, h.line, "[" + h.name + "] lies outside the library's dimensions");
        continue;
      }
      // Naming one entry twice above the same text is harmless and skipped. This has to come
      // before the lookup in defined, which already holds the number from this very group and
      // would report it as a duplicate.
      if (std::find(numbers.begin(), numbers.end(), n) != numbers.end()) continue;
      auto it = defined.find(n);
      if (it != defined.end()) {
        d.error(g.file->name, h.line,
                "[" + h.name + "] is already defined at " + it->second.first + ":" +
                    std::to_string(it->second.second));
        continue;
      }
      defined[n] = {g.file->name, h.line};
      numbers.push_back(n);
    }
    // Encoded even if none of the headings was accepted, so that errors in the text are reported
    // in the same run.
    std::string text = encode_library_text(g, options.compress, d);
    if (text.size() > static_cast<std::size_t>(kMostEntryBytes)) {
      d.error(g.file->name, g.headings.front().line,
              "[" + g.headings.front().name + "] is longer than 32767 bytes");
      continue;
    }
    // Taken before the append, so it marks the start of this text. With 100 bytes already in txt
    // and 40 new ones, each heading of the group gets {100, 40}: the text is stored once and
    // shared.
    const std::uint32_t offset = static_cast<std::uint32_t>(lib.txt.size());
    lib.txt.insert(lib.txt.end(), text.begin(), text.end());
    for (long n : numbers)
      entries[static_cast<std::size_t>(n)] = {offset, static_cast<std::int16_t>(text.size())};
  }
  if (!d.ok()) return std::nullopt;
  lib.ndx = reports::encode_ndx(lib.dimensions, lib.dim1, lib.dim2, lib.dim3, entries);
  return lib;
}

// Works like compile_library, but headings stand for key numbers, and the strings are held in a
// map so that they reach encode_tbl in ascending key order.
std::optional<CompiledTable> compile_table(std::string_view name,
                                           const std::vector<SourceFile>& sources, Diagnostics& d) {
  std::vector<Group> groups;
  std::vector<Directive> directives;
  for (const SourceFile& f : sources) parse_file(f, groups, directives, d);
  for (const Directive& dir : directives)
    d.error(dir.file->name, dir.line, "string tables know no directives but @words");

  std::map<int, std::string> strings;
  std::map<int, std::pair<std::string, int>> defined;
  for (const Group& g : groups) {
    std::vector<int> keys;
    for (const Heading& h : g.headings) {
      std::string_view t = trim_left(h.name);
      std::size_t digits = 0;
      while (digits < t.size() && std::isdigit(static_cast<unsigned char>(t[digits]))) ++digits;
      std::optional<int> key;
      if (digits > 0) {
        // The digit count is tested first, so std::stol sees five digits at most and cannot
        // overflow.
        if (digits > 5 || std::stol(std::string(t.substr(0, digits))) > 32767) {
          d.error(g.file->name, h.line, "keys are 1 to 32767");
          continue;
        }
        key = std::stoi(std::string(t.substr(0, digits)));
        std::string_view purpose = trim_left(t.substr(digits));
        // Words after the number are a cross-check: if purposes are known for the key, one of them
        // must match after normalizing. With no words, or no known purposes, the number alone
        // decides.
        auto purposes = reports::table_key_purposes(name, *key);
        if (!purpose.empty() && !purposes.empty()) {
          const std::string wanted = reports::normalize_entry_name(purpose);
          bool match = std::any_of(purposes.begin(), purposes.end(), [&](const std::string& p) {
            return reports::normalize_entry_name(p) == wanted;
          });
          if (!match) {
            d.error(g.file->name, h.line,
                    "key " + std::to_string(*key) + " of " + std::string(name) + " is \"" +
                        purposes.front() + "\", not \"" + std::string(purpose) + "\"");
            continue;
          }
        }
      } else {
        // A heading without a leading number is looked up by its purpose.
        key = reports::find_table_key(name, t);
        if (!key) {
          d.error(g.file->name, h.line,
                  "no key of " + std::string(name) + " is for \"" + std::string(t) +
                      "\" (give the key's number)");
          continue;
        }
      }
      // Catches a written key 0, which passes the upper limit above.
      if (*key < 1) {
        d.error(g.file->name, h.line, "keys are 1 to 32767");
        continue;
      }
      if (std::find(keys.begin(), keys.end(), *key) != keys.end()) continue;
      auto it = defined.find(*key);
      if (it != defined.end()) {
        d.error(g.file->name, h.line,
                "key " + std::to_string(*key) + " is already defined at " + it->second.first + ":" +
                    std::to_string(it->second.second));
        continue;
      }
      defined[*key] = {g.file->name, h.line};
      keys.push_back(*key);
    }
    std::string text = encode_table_text(g, d);
    // line() refuses control characters in ordinary text, but what follows a $ is copied as it is,
    // so a NUL can get this far.
    if (text.find('\0') != std::string::npos) {
      d.error(g.file->name, g.headings.front().line, "a table string cannot hold a NUL byte");
      continue;
    }
    for (int k : keys) strings[k] = text;
  }
  if (!strings.empty()) {
    const int first = strings.begin()->first;
    const int last = strings.rbegin()->first;
    // The span counts the gaps between keys too: two strings with keys 1 and 300 span 300 keys.
    if (last - first + 1 > reports::kTableMaxKeys)
      d.error(sources.empty() ? std::string(name) : sources.front().name, 0,
              "keys " + std::to_string(first) + " to " + std::to_string(last) +
                  " span more than 258 keys");
  } else if (d.ok()) {
    d.error(std::string(name), 0, "the table has no keys");
  }
  std::size_t block = 0;
  // Counts one byte more than the length of each string.
  for (const auto& [k, s] : strings) block += s.size() + 1;
  if (block >= 65536) d.error(std::string(name), 0, "the strings take 64 KB or more");
  if (!d.ok()) return std::nullopt;
  std::vector<std::pair<int, std::string>> list(strings.begin(), strings.end());
  CompiledTable out;
  out.tbl = reports::encode_tbl(list);
  return out;
}

// Unlike a library, the result is the encoded text alone, without an index.
std::optional<std::vector<std::uint8_t>> compile_document(const SourceFile& source,
                                                          const CompileOptions& options,
                                                          Diagnostics& d) {
  // The sections are read as one library entry whose headings turn into headline lines, so the
  // paragraphs follow exactly the rules of the libraries.
  Group g;
  g.file = &source;
  // A placeholder: encode_library_text reads only the file and the lines of the group.
  g.headings.push_back({"document", 1});
  bool any_heading = false;
  int number = 0;
  std::size_t pos = 0;
  const std::string& text = source.text;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    ++number;
    const bool last = end >= text.size();
    pos = end + 1;
    if (last && raw.empty()) break;
    std::string_view t = trim_left(raw);
    if (t.substr(0, 2) == "//") continue;
    // Here @words is refused as well, whereas parse_file lets it through.
    if (!t.empty() && t.front() == '@') {
      d.error(source.name, number, "a document has no directives; write \\@ for a line that "
                                   "begins with @");
      continue;
    }
    if (!t.empty() && t.front() == '[') {
      std::string_view h = t;
      while (!h.empty() && is_blank(h.back())) h.remove_suffix(1);
      // The length test refuses "[]", which would give an empty headline.
      if (h.back() != ']' || h.size() < 3) {
        d.error(source.name, number,
                "a section heading is a whole line [..]; write \\[ for a line that begins "
                "with a bracket");
        continue;
      }
      any_heading = true;
      g.lines.push_back({number, ""});
      g.lines.push_back({number, "# " + std::string(h.substr(1, h.size() - 2))});
      g.lines.push_back({number, ""});
      continue;
    }
    if (!any_heading) {
      if (!t.empty()) d.error(source.name, number, "text before the first section heading");
      continue;
    }
    g.lines.push_back({number, raw});
  }
  while (!g.lines.empty() && blank_line(g.lines.front().text)) g.lines.erase(g.lines.begin());
  if (!any_heading) d.error(source.name, 1, "a document needs at least one [section heading]");
  // The text is encoded only if the structure is sound; the second check below covers the errors
  // found while encoding.
  if (!d.ok()) return std::nullopt;
  std::string body = encode_library_text(g, options.compress, d);
  if (!d.ok()) return std::nullopt;
  return std::vector<std::uint8_t>(body.begin(), body.end());
}

}  // namespace velmo::textc
