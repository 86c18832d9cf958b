// Private-profile settings files.
#include "platform/ini_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/paths.h"

namespace velmo::platform {
namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Strips spaces and tabs alone, and the result is a view into s, so it must not outlive the text
// it came from.
std::string_view trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (content.find("\r\n") != std::string::npos) eol_ = "\r\n";
  // Remembers whether the last line had a line end, so that text() does not add one; an empty file
  // counts as ended.
  final_eol_ = content.empty() || content.back() == '\n';
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t nl = content.find('\n', start);
    std::size_t end = nl == std::string::npos ? content.size() : nl;
    std::size_t text_end = end;
    if (text_end > start && content[text_end - 1] == '\r') --text_end;
    lines_.push_back(parse_line(content.substr(start, text_end - start)));
    // A newline at the very end brings start to the size and ends the loop, so no empty extra line
    // is stored.
    start = nl == std::string::npos ? content.size() : nl + 1;
  }
}

IniFile::Line IniFile::parse_line(std::string raw) {
  Line line;
  std::string_view t = trim(raw);
  if (!t.empty() && t.front() == '[') {
    std::size_t close = t.find(']');
    line.kind = Line::kSection;
    // Without a closing bracket the rest of the line is the name. For "[ Birth ]" close is 8, the
    // seven characters between the brackets are taken, and trimming leaves "Birth".
    line.name = std::string(trim(t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1)));
  } else if (!t.empty() && t.front() != ';') {
    std::size_t eq = t.find('=');
    if (eq != std::string_view::npos) {
      line.kind = Line::kKey;
      line.name = std::string(trim(t.substr(0, eq)));
    }
  }
  // The view t points into raw, so the move has to wait until the name has been copied out.
  line.raw = std::move(raw);
  return line;
}

// With repeated headers the first one wins, so the keys of a later section of the same name are
// not found.
std::size_t IniFile::find_section(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Line::kSection && iequals(lines_[i].name, section)) return i;
  return npos;
}

std::size_t IniFile::section_end(std::size_t section_line) const {
  std::size_t i = section_line + 1;
  while (i < lines_.size() && lines_[i].kind != Line::kSection) ++i;
  return i;
}

std::size_t IniFile::find_key(std::size_t section_line, std::string_view key) const {
  std::size_t end = section_end(section_line);
  for (std::size_t i = section_line + 1; i < end; ++i)
    if (lines_[i].kind == Line::kKey && iequals(lines_[i].name, key)) return i;
  return npos;
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
  std::size_t s = find_section(section);
  if (s == npos) return std::nullopt;
  std::size_t k = find_key(s, key);
  if (k == npos) return std::nullopt;
  std::string_view raw = lines_[k].raw;
  // The first '=' splits the line, so "a=b=c" has the value "b=c". One is sure to be there because
  // parse_line marks a line as kKey only when it has one.
  std::string_view value = trim(raw.substr(raw.find('=') + 1));
  // The length test keeps a single quote mark from counting as both ends. Blanks inside the quotes
  // survive because trimming came first.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

std::string IniFile::get_string(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  auto v = find(section, key);
  if (!v || v->empty()) return std::string(fallback);
  return *v;
}

long IniFile::get_int(std::string_view section, std::string_view key, long fallback) const {
  auto v = find(section, key);
  if (!v || v->empty()) return fallback;
  // strtol reports overflow through errno, which a success leaves untouched, so it is cleared
  // first.
  errno = 0;
  long r = std::strtol(v->c_str(), nullptr, 10);
  return errno == ERANGE ? fallback : r;
}

unsigned long IniFile::get_uint(std::string_view section, std::string_view key,
                                unsigned long fallback) const {
  auto v = find(section, key);
  if (!v || v->empty()) return fallback;
  // strtoul accepts a minus sign and wraps the result, so "-1" would become the largest value;
  // negative text reads as 0 instead.
  if ((*v)[0] == '-') return 0;
  errno = 0;
  unsigned long r = std::strtoul(v->c_str(), nullptr, 10);
  return errno == ERANGE ? fallback : r;
}

unsigned long IniFile::get_hex(std::string_view section, std::string_view key,
                               unsigned long fallback) const {
  auto v = find(section, key);
  if (!v || v->empty()) return fallback;
  if ((*v)[0] == '-') return 0;
  errno = 0;
  unsigned long r = std::strtoul(v->c_str(), nullptr, 16);
  return errno == ERANGE ? fallback : r;
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> out;
  for (const Line& l : lines_)
    if (l.kind == Line::kSection) out.push_back(l.name);
  return out;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
  std::vector<std::string> out;
  std::size_t s = find_section(section);
  if (s == npos) return out;
  std::size_t end = section_end(s);
  for (std::size_t i = s + 1; i < end; ++i)
    if (lines_[i].kind == Line::kKey) out.push_back(lines_[i].name);
  return out;
}

bool IniFile::write_string(std::string_view section, std::string_view key, std::string_view value) {
  // A value can never break the file's structure: line ends inside it are dropped.
  std::string clean;
  for (char c : value)
    if (c != '\n' && c != '\r') clean.push_back(c);
  std::string entry = std::string(key) + "=" + clean;
  std::size_t s = find_section(section);
  if (s == npos) {
    // A blank line sets the new section apart unless the file is empty or already ends with one.
    if (!lines_.empty() && !trim(lines_.back().raw).empty()) lines_.push_back(parse_line(""));
    lines_.push_back(parse_line("[" + std::string(section) + "]"));
    lines_.push_back(parse_line(entry));
    final_eol_ = true;
    return save();
  }
  std::size_t k = find_key(s, key);
  if (k != npos) {
    // Keep the key as it was spelled, and any blanks before it.
    const std::string& raw = lines_[k].raw;
    std::size_t eq = raw.find('=');
    // Everything up to the first '=' stays and the rest is replaced, so "Key = old" becomes "Key
    // =new".
    lines_[k] = parse_line(raw.substr(0, eq + 1) + clean);
    return save();
  }
  // After the section's last non-blank line.
  std::size_t pos = section_end(s);
  while (pos > s + 1 && trim(lines_[pos - 1].raw).empty()) --pos;
  // pos lies after the section's last non-blank line, so blank lines before the next header stay
  // below the new key.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(pos), parse_line(entry));
  // The new line is now the file's last, and it gets a line end even if the old last line had
  // none.
  if (pos == lines_.size() - 1) final_eol_ = true;
  return save();
}

bool IniFile::write_int(std::string_view section, std::string_view key, long value) {
  return write_string(section, key, std::to_string(value));
}

bool IniFile::write_uint(std::string_view section, std::string_view key, unsigned long value) {
  return write_string(section, key, std::to_string(value));
}

bool IniFile::write_hex(std::string_view section, std::string_view key, unsigned long value,
                        int width) {
  char buf[32];
  // The width is held to 0..16 so that the digits fit buf; 255 with width 4 gives "00FF".
  std::snprintf(buf, sizeof buf, "%0*lX", width < 0 ? 0 : (width > 16 ? 16 : width), value);
  return write_string(section, key, buf);
}

bool IniFile::remove_key(std::string_view section, std::string_view key) {
  std::size_t s = find_section(section);
  // A missing section or key is already the wanted state, so nothing is written and the result is
  // true.
  if (s == npos) return true;
  std::size_t k = find_key(s, key);
  if (k == npos) return true;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(k));
  return save();
}

std::string IniFile::text() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].raw;
    // Lines are joined by eol_, and final_eol_ decides for the last one alone.
    if (i + 1 < lines_.size() || final_eol_) out += eol_;
  }
  return out;
}

bool IniFile::save() const { return write_file_atomic(path_, text()); }

}  // namespace velmo::platform
