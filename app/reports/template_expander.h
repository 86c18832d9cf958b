// Template expansion: a string table string copied into the report file with its "$" codes
// replaced by the substitutions of the step's context.
//
//   "$$"        a "$"
//   "$^"        the next substitution in upper case, or a number at its code's fixed width
//   "$_"        byte 0x80; the character after "_" is skipped
//   "$" at the end or before a line feed: the end of the template
//   "$" x       the context's substitution of code x (letters in either case); nothing for codes
//               the context does not know
// Conditional codes take segments after them: c d T d F d (two-way) or c d S0 d S1 d S2 d
// (three-way), d any delimiter; segments are copied without "$" expansion.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/reports/report_stream.h"

namespace velmo::reports {

class TemplateExpander;

// Called with the code character (letters in upper case) for every "$" code; it writes the
// substitution through the expander. Codes it ignores write nothing.
using TemplateContext = std::function<void(char code, TemplateExpander& out)>;

class TemplateExpander {
 public:
  TemplateExpander(ReportStream& out, bool ansi_text) : out_(out), ansi_text_(ansi_text) {}

  // Expands one template; returns the stream's error flag.
  int expand(std::string_view tmpl, const TemplateContext& context);

  // The shared substitutions. Each clears the upper-case flag.
  // A person's or place's name: escaped, in upper case after "$^".
  void name(std::string_view ansi);
  // The name without a leading "Mr. ", "Ms. ", "Mrs. ", "Mme. " or initial ("J. "), up to its
  // first blank; escaped, upper case after "$^".
  void first_name(std::string_view ansi);
  // A built-in name or a table string, as it stands; upper case after "$^".
  void builtin(std::string_view text);
  // "%d", or "%*d" with `width` after "$^" (always with `always_fixed`).
  void number_spaced(int value, int width, bool always_fixed = false);
  // "%d", or "%0*d" with `width` after "$^" (always with `always_fixed`).
  void number_zeroed(int value, int width, bool always_fixed = false);
  // The position text ("15LEO07"), `format` applied to it ("%-7.7s" in the cusp table).
  void position(int minutes_of_arc, const char* format = "%s");
  // Raw bytes, as they stand.
  void raw(std::string_view bytes);
  // Two-way and three-way choices: write the chosen segment that follows the code.
  void choice(bool condition);
  void choice3(int which);

  bool upper() const { return upper_; }
  bool ansi_text() const { return ansi_text_; }
  ReportStream& stream() { return out_; }

 private:
  void segments(int count, int chosen);

  ReportStream& out_;
  bool ansi_text_;
  bool upper_ = false;
  std::string_view tmpl_;
  std::size_t pos_ = 0;
};

// The name without its title or initial, up to the first blank ("Mrs. Ann Lee" gives "Ann",
// "J. Smith" gives "Smith").
std::string first_name_of(std::string_view name);
// Upper case of ANSI text (ASCII letters and the accented letters of Windows-1252).
std::string ansi_upper(std::string_view text);

}  // namespace velmo::reports
