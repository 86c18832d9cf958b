// The template expansion loop and the shared substitutions.
#include "app/reports/template_expander.h"

#include <cctype>
#include <cstdio>

#include "app/files/report_text.h"
#include "app/reports/names.h"

namespace velmo::reports {

std::string ansi_upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    unsigned char c = static_cast<unsigned char>(ch);
    // The accented range 0xE0 to 0xFE sits 32 above its capitals, so 0xE9 becomes 0xC9. 0xF7 is
    // the division sign and must stay, or it would turn into the multiplication sign 0xD7.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
      c = static_cast<unsigned char>(c - 32);
    else if (c == 0x9A || c == 0x9C || c == 0x9E)
      c = static_cast<unsigned char>(c - 16);
    else if (c == 0xFF)
      c = 0x9F;
    ch = static_cast<char>(c);
  }
  return out;
}

// At most one title is removed, and a title rules out removing an initial too: "Mr. J. Smith"
// gives "J.". A name without a blank is returned whole.
std::string first_name_of(std::string_view name) {
  bool titled = false;
  for (std::string_view title : {"Mr. ", "Ms. ", "Mrs. ", "Mme. "}) {
    if (!titled && name.substr(0, title.size()) == title) {
      name.remove_prefix(title.size());
      titled = true;
    }
  }
  if (!titled && name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) &&
      name[1] == '.' && name[2] == ' ')
    name.remove_prefix(3);
  return std::string(name.substr(0, name.find(' ')));
}

// The template is held only as a view and the position is a member, so the text must outlive the
// call and a context must not call expand on the same expander.
int TemplateExpander::expand(std::string_view tmpl, const TemplateContext& context) {
  tmpl_ = tmpl;
  pos_ = 0;
  upper_ = false;
  while (pos_ < tmpl_.size()) {
    std::size_t dollar = tmpl_.find('$', pos_);
    if (dollar == std::string_view::npos) {
      out_.write(tmpl_.substr(pos_));
      break;
    }
    out_.write(tmpl_.substr(pos_, dollar - pos_));
    pos_ = dollar + 1;
    if (pos_ >= tmpl_.size() || tmpl_[pos_] == '\n') break;
    char code = tmpl_[pos_++];
    if (code == '^') {
      upper_ = true;
      // "$^1": the code follows directly; "$^$1" is read the same way.
      if (pos_ < tmpl_.size() && tmpl_[pos_] == '$') ++pos_;
      if (pos_ >= tmpl_.size() || tmpl_[pos_] == '\n') break;
      code = tmpl_[pos_++];
      // "$^^" leaves the flag set and goes back to looking for a "$": in "$^^ab$1" the "ab" is
      // copied unchanged and code 1 is written in upper case.
      if (code == '^') continue;
    }
    if (code == '$') {
      out_.put('$');
      upper_ = false;
      continue;
    }
    if (code == '_') {
      out_.put(static_cast<char>(files::kSoftLineEnd));
      if (pos_ < tmpl_.size()) ++pos_;
      upper_ = false;
      continue;
    }
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(code)));
    // The position is already past the code here, which lets choice and choice3 read their
    // delimiter next.
    if (context) context(c, *this);
    // Cleared here as well, so that a code the context ignores does not pass upper case on to the
    // next one.
    upper_ = false;
  }
  return out_.error();
}

void TemplateExpander::name(std::string_view ansi) {
  std::string text = upper_ ? ansi_upper(ansi) : std::string(ansi);
  out_.write(files::escape_name(text, ansi_text_));
  upper_ = false;
}

void TemplateExpander::first_name(std::string_view ansi) {
  name(first_name_of(ansi));
}

void TemplateExpander::builtin(std::string_view text) {
  out_.write(upper_ ? ansi_upper(text) : std::string(text));
  upper_ = false;
}

void TemplateExpander::number_spaced(int value, int width, bool always_fixed) {
  char buf[32];
  if (upper_ || always_fixed)
    std::snprintf(buf, sizeof buf, "%*d", width, value);
  else
    std::snprintf(buf, sizeof buf, "%d", value);
  out_.write(buf);
  upper_ = false;
}

void TemplateExpander::number_zeroed(int value, int width, bool always_fixed) {
  char buf[32];
  if (upper_ || always_fixed)
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
  else
    std::snprintf(buf, sizeof buf, "%d", value);
  out_.write(buf);
  upper_ = false;
}

void TemplateExpander::position(int minutes_of_arc, const char* format) {
  char buf[64];
  // The format must take exactly one string argument; output beyond 63 characters is cut.
  std::snprintf(buf, sizeof buf, format, position_text(minutes_of_arc).c_str());
  out_.write(buf);
  upper_ = false;
}

void TemplateExpander::raw(std::string_view bytes) {
  out_.write(bytes);
  upper_ = false;
}

// Reads past all the segments, written or not, so expansion resumes after the last delimiter. With
// "| intercepted||" after the code, choice(false) writes the empty second segment. If the closing
// delimiter is missing, the segment runs to the end of the template.
void TemplateExpander::segments(int count, int chosen) {
  upper_ = false;
  if (pos_ >= tmpl_.size()) return;
  const char d = tmpl_[pos_++];
  for (int i = 0; i < count && pos_ <= tmpl_.size(); ++i) {
    std::size_t end = tmpl_.find(d, pos_);
    if (end == std::string_view::npos) end = tmpl_.size();
    if (i == chosen) out_.write(tmpl_.substr(pos_, end - pos_));
    pos_ = end < tmpl_.size() ? end + 1 : end;
  }
}

void TemplateExpander::choice(bool condition) {
  segments(2, condition ? 0 : 1);
}
void TemplateExpander::choice3(int which) {
  segments(3, which);
}

}  // namespace velmo::reports
