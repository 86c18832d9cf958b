// Compiler of the sample birth data source into a session.
#include "tools/sample_session/sample_source.h"

#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "app/chart/chart_data.h"
#include "app/db/location_rec.h"
#include "app/db/time_zones.h"
#include "app/reports/names.h"

namespace velmo::tools {
namespace {

// Builds a session from "[section]" blocks of "key = value" lines in two steps. Compiler::read
// only sorts the text into sections and keys with their line numbers; build then fills the
// session, and the field methods check each value. A field method takes its key out of the
// section, so whatever remains at the end is reported as unknown. Both steps collect errors in one
// list and carry on after a mistake. The session is returned even when there are errors, so a
// caller must look at the errors first.
constexpr const char* kSigns[] = {"ARI", "TAU", "GEM", "CAN", "LEO", "VIR",
                                  "LIB", "SCO", "SAG", "CAP", "AQU", "PIS"};

// A value with the line it came from, so that build can still name the line after the text has
// been read.
struct Entry {
  int line;
  std::string value;
};

struct Section {
  // Line of the section header, used for errors that belong to no single key, such as a missing
  // one.
  int line = 0;
  std::map<std::string, Entry> keys;
};

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

template <std::size_t N>
int index_of(const char* const (&names)[N], const std::string& v) {
  for (std::size_t i = 0; i < N; ++i)
    if (v == names[i]) return static_cast<int>(i);
  return -1;
}

// The system's own lists (time zones, special codes, rectification methods) by their names.
using NameOf = const char* (*)(int);

int index_of(NameOf name_of, int count, const std::string& v) {
  // Entries without a name are skipped, since comparing a string with a null pointer is undefined.
  // If two entries share a name, the first wins.
  for (int i = 0; i < count; ++i)
    if (const char* n = name_of(i); n && v == n) return i;
  return -1;
}

// Reads an optional '-' and digits, then checks the range, both ends included. Six characters are
// just enough for "-32768" and keep the sum far from overflow. A '+', a space or a lone '-' is
// refused.
std::optional<int> number(const std::string& t, int lo, int hi) {
  if (t.empty() || t.size() > 6) return std::nullopt;
  std::size_t i = 0;
  bool negative = false;
  if (t[0] == '-') {
    negative = true;
    i = 1;
  }
  if (i == t.size()) return std::nullopt;
  int v = 0;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
    v = v * 10 + (t[i] - '0');
  }
  if (negative) v = -v;
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

class Compiler {
 public:
  explicit Compiler(std::string name) : name_(std::move(name)) {}

  // Checks form only: known section names, no repeats, and an '=' in each other line. Values are
  // not looked at here. A '#' starts a comment anywhere, so a value cannot contain one.
  void read(std::string_view text) {
    int n = 0;
    std::size_t pos = 0;
    // Points into sections_; std::map keeps its elements in place when others are added. It is
    // null before the first header and after a bad one, so keys under a bad header are reported as
    // well.
    Section* current = nullptr;
    while (pos <= text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view raw = text.substr(pos, end - pos);
      pos = end + 1;
      ++n;
      std::size_t hash = raw.find('#');
      std::string line = trim(hash == std::string_view::npos ? raw : raw.substr(0, hash));
      if (line.empty()) continue;
      if (line.front() == '[') {
        if (line.back() != ']') {
          error(n, "a section line ends with ']'");
          current = nullptr;
          continue;
        }
        // The line has at least two characters here: a lone "[" does not end with ']' and was
        // refused above, so size() - 2 cannot wrap round.
        std::string s = trim(std::string_view(line).substr(1, line.size() - 2));
        if (!known_section(s)) {
          error(n, "unknown section [" + s + "]");
          current = nullptr;
          continue;
        }
        if (sections_.count(s)) {
          error(n, "section [" + s + "] given twice");
          current = nullptr;
          continue;
        }
        current = &sections_[s];
        current->line = n;
        continue;
      }
      // Splits at the first '=', so a value may contain more of them: "a = b = c" gives key "a"
      // and value "b = c".
      std::size_t eq = line.find('=');
      if (eq == std::string::npos) {
        error(n, "expected \"key = value\"");
        continue;
      }
      if (!current) {
        error(n, "a key outside any section");
        continue;
      }
      std::string key = trim(std::string_view(line).substr(0, eq));
      std::string value = trim(std::string_view(line).substr(eq + 1));
      // The first value stays; the repeated line is only reported.
      if (current->keys.count(key)) {
        error(n, "key \"" + key + "\" given twice");
        continue;
      }
      current->keys[key] = {n, value};
    }
  }

  // Can run once only, as the field methods empty the sections and the errors are moved out. The
  // two persons and the transit event are required; each other section may be absent and then
  // leaves its part of the session at the defaults. Errors come in the order of this method, not
  // of the text.
  SampleSourceResult build() {
    SampleSourceResult out;
    const char* persons[3] = {"first person", "second person", "transit event"};
    for (int i = 0; i < 3; ++i) {
      auto it = sections_.find(persons[i]);
      if (it == sections_.end()) {
        error(0, std::string("section [") + persons[i] + "] is missing");
        continue;
      }
      person(it->second, i == 2, out.session.persons[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < 3; ++i) {
      auto it = sections_.find("rectification " + std::to_string(i + 1));
      if (it != sections_.end())
        rectification(it->second, out.session.rect[static_cast<std::size_t>(i)]);
    }
    if (auto it = sections_.find("transit parameters"); it != sections_.end())
      transit(it->second, out.session.transit);
    if (auto it = sections_.find("place"); it != sections_.end())
      place_block(it->second, out.session.location);
    if (auto it = sections_.find("session"); it != sections_.end())
      values(it->second, out.session.values);
    out.errors = std::move(errors_);
    return out;
  }

 private:
  static bool known_section(const std::string& s) {
    static const std::set<std::string> kKnown = {
        "first person",       "second person",   "transit event",
        "rectification 1",    "rectification 2", "rectification 3",
        "transit parameters", "place",           "session"};
    return kKnown.count(s) != 0;
  }

  void error(int line, const std::string& message) {
    errors_.push_back(name_ + ":" + std::to_string(line) + ": " + message);
  }

  // Takes a key off the section; reports it when required and missing.
  std::optional<Entry> take(Section& s, const char* key, bool required) {
    auto it = s.keys.find(key);
    if (it == s.keys.end()) {
      if (required) error(s.line, std::string("key \"") + key + "\" is missing");
      return std::nullopt;
    }
    // Copied before the erase, which destroys the map's own entry.
    Entry e = it->second;
    s.keys.erase(it);
    return e;
  }

  // Must run after all fields of the section have been taken, or valid keys would be reported as
  // unknown.
  void leftovers(const Section& s) {
    for (const auto& [key, e] : s.keys) error(e.line, "unknown key \"" + key + "\"");
  }

  void text_field(Section& s, const char* key, std::size_t max, std::string& out) {
    auto e = take(s, key, true);
    if (!e) return;
    // Counts bytes, so a UTF-8 letter outside ASCII counts as more than one. A longer text is
    // refused, not cut.
    if (e->value.size() > max)
      return error(e->line,
                   std::string(key) + " is longer than " + std::to_string(max) + " characters");
    out = e->value;
  }

  template <std::size_t N>
  void list_field(Section& s, const char* key, const char* const (&names)[N], bool required,
                  std::int16_t& out) {
    auto e = take(s, key, required);
    // An absent optional key leaves out as it was, so the default of the record stands.
    if (!e) return;
    int i = index_of(names, e->value);
    if (i < 0)
      return error(e->line, std::string("\"") + e->value + "\" is not a " + key + " of the list");
    out = static_cast<std::int16_t>(i);
  }

  // Same as above for lists that are reached through a name function and a count.
  void list_field(Section& s, const char* key, NameOf name_of, int count, bool required,
                  std::int16_t& out) {
    auto e = take(s, key, required);
    if (!e) return;
    int i = index_of(name_of, count, e->value);
    if (i < 0)
      return error(e->line, std::string("\"") + e->value + "\" is not a " + key + " of the list");
    out = static_cast<std::int16_t>(i);
  }

  void number_field(Section& s, const char* key, int lo, int hi, bool required, std::int16_t& out) {
    auto e = take(s, key, required);
    if (!e) return;
    auto v = number(e->value, lo, hi);
    if (!v)
      return error(e->line, std::string(key) + " must be a whole number from " +
                                std::to_string(lo) + " to " + std::to_string(hi));
    // The cast keeps the value as long as lo and hi lie within 16 bits, as they do in all calls
    // here.
    out = static_cast<std::int16_t>(*v);
  }

  void date_field(Section& s, DATES& out) {
    auto e = take(s, "date", true);
    if (!e) return;
    const std::string& v = e->value;
    std::optional<int> y, m, d;
    // The fixed length and dash positions make leading zeros necessary: 1990-7-4 is refused.
    if (v.size() == 10 && v[4] == '-' && v[7] == '-') {
      y = number(v.substr(0, 4), 1585, 2100);
      m = number(v.substr(5, 2), 1, 12);
      d = number(v.substr(8, 2), 1, 31);
    }
    if (!y || !m || !d) return error(e->line, "date must be YYYY-MM-DD between 1585 and 2100");
    // The order changes here: 1990-07-04 is stored as month 7, day 4, year 1990.
    out = {static_cast<std::int16_t>(*m), static_cast<std::int16_t>(*d),
           static_cast<std::int16_t>(*y)};
  }

  void time_field(Section& s, bool required, TIM& out) {
    auto e = take(s, "time", required);
    if (!e) return;
    const std::string& v = e->value;
    // Seconds start at 0, so HH:MM is complete without them. In the long form a bad separator or
    // number empties sec, and the time is refused.
    std::optional<int> h, m, sec = 0;
    if ((v.size() == 5 || v.size() == 8) && v[2] == ':') {
      h = number(v.substr(0, 2), 0, 23);
      m = number(v.substr(3, 2), 0, 59);
      if (v.size() == 8) sec = v[5] == ':' ? number(v.substr(6, 2), 0, 59) : std::nullopt;
    }
    if (!h || !m || !sec) return error(e->line, "time must be HH:MM or HH:MM:SS (24-hour)");
    out = {static_cast<std::int16_t>(*h), static_cast<std::int16_t>(*m),
           static_cast<std::int16_t>(*sec)};
  }

  void coordinate_field(Section& s, const char* key, char positive, char negative, int max,
                        DEG_MIN& out) {
    auto e = take(s, key, true);
    if (!e) return;
    const std::string& v = e->value;
    // The letter separates degrees from minutes: in "40N43" it is at 2 and three characters remain
    // from there, giving 40, 43 and 'N'. Lower-case letters are not accepted.
    std::size_t at = v.find_first_of(std::string{positive, negative});
    std::optional<int> d, m;
    if (at != std::string::npos && at > 0 && v.size() - at == 3) {
      d = number(v.substr(0, at), 0, max);
      m = number(v.substr(at + 1), 0, 59);
    }
    // At the limit only zero minutes are allowed: 90N00 passes, 90N01 does not.
    if (!d || !m || (*d == max && *m != 0))
      return error(e->line, std::string(key) + " must be degrees, " + positive + " or " + negative +
                                ", two-digit minutes (e.g. 40" + positive + "43), at most " +
                                std::to_string(max) + " degrees");
    // The direction is kept as its letter, and degrees and minutes stay positive.
    out = {static_cast<std::int16_t>(*d), static_cast<std::int16_t>(*m), v[at]};
  }

  void offset_field(Section& s, std::int16_t& hours, std::int16_t& minutes) {
    auto e = take(s, "gmt-offset", true);
    if (!e) return;
    const std::string& v = e->value;
    std::size_t colon = v.find(':');
    std::optional<int> h, m;
    if (colon != std::string::npos && v.size() - colon == 3) {
      h = number(v.substr(0, colon), -14, 14);
      m = number(v.substr(colon + 1), 0, 59);
    }
    if (!h || !m) return error(e->line, "gmt-offset must be [-]H:MM with hours from -14 to 14");
    // The sign is held by the hours alone: "-3:30" becomes -3 and 30. With zero hours it would be
    // lost and "-0:30" would turn into +0:30, so that is refused; "-0:00" loses nothing and
    // passes.
    if (*h == 0 && v[0] == '-' && *m != 0)
      return error(e->line,
                   "gmt-offset: minutes take the sign of the hours, so -0:MM cannot be kept");
    hours = static_cast<std::int16_t>(*h);
    minutes = static_cast<std::int16_t>(*m);
  }

  // Shared by the persons and the place section, so both take the same keys with the same limits.
  // It does not call leftovers(), because a person has further keys to take.
  void place_keys(Section& s, chart::BIRTH_REC& r) {
    text_field(s, "country", 30, r.country);
    text_field(s, "state", 30, r.state);
    text_field(s, "location", 41, r.location);
    list_field(s, "time-zone", db::time_zone_name, db::kTimeZoneCount, true, r.zone_index);
    list_field(s, "special-code", db::special_code_name, db::kSpecialCodeCount, true,
               r.special_code);
    coordinate_field(s, "latitude", 'N', 'S', 90, r.latitude);
    coordinate_field(s, "longitude", 'E', 'W', 180, r.longitude);
    offset_field(s, r.zone_hours, r.zone_minutes);
  }

  void person(Section& s, bool event, chart::BIRTH_REC& r) {
    r = chart::BIRTH_REC{};
    text_field(s, "name", 50, r.name);
    // The transit event has no sex; since the key is not taken there, leftovers() reports it if
    // given.
    if (!event) {
      auto e = take(s, "sex", true);
      if (e) {
        if (e->value == "male")
          r.sex = 0;
        else if (e->value == "female")
          r.sex = 1;
        else
          error(e->line, "sex must be male or female");
      }
    }
    place_keys(s, r);
    date_field(s, r.birth_date);
    time_field(s, true, r.birth_time);
    // Derived from the 24-hour time and not read from the source: 11:59 gives 0, 12:00 gives 1.
    // The hour itself stays 0 to 23. It must follow time_field, which sets the hour.
    r.pm_flag = r.birth_time.hour >= 12 ? 1 : 0;
    leftovers(s);
  }

  // Every key is optional here, and one left out keeps the value already in the record.
  void rectification(Section& s, chart::RECT_REC& r) {
    if (auto e = take(s, "time-known", false)) {
      if (e->value == "yes")
        r.time_known = 1;
      else if (e->value == "no")
        r.time_known = 0;
      else
        error(e->line, "time-known must be yes or no");
    }
    list_field(s, "method", reports::rectification_method_name, 5, false, r.method);
    time_field(s, false, r.time);
    r.pm_flag = r.time.hour >= 12 ? 1 : 0;
    number_field(s, "angle", 0, 16, false, r.angle_index);
    list_field(s, "angle-sign", kSigns, false, r.angle_sign);
    number_field(s, "angle-degrees", 0, 29, false, r.angle_degrees);
    number_field(s, "angle-minutes", 0, 59, false, r.angle_minutes);
    // Position in minutes of arc, with 30 * 60 = 1800 for each sign: TAU (1), 15 degrees, 30
    // minutes gives 1800 + 900 + 30 = 2730. The largest, PIS 29:59, is 21599 and fits 16 bits. It
    // needs the three fields above to be read first.
    r.angle_longitude =
        static_cast<std::int16_t>(r.angle_sign * 1800 + r.angle_degrees * 60 + r.angle_minutes);
    leftovers(s);
  }

  // Finds the body by its exact name and stores its number; an unknown name leaves out unchanged.
  void body_field(Section& s, const char* key, std::int16_t& out) {
    auto e = take(s, key, true);
    if (!e) return;
    for (int b = 0; b < chart::kBodyCount; ++b)
      if (e->value == chart::body_name(b)) {
        out = static_cast<std::int16_t>(b);
        return;
      }
    error(e->line, std::string(key) + ": \"" + e->value +
                       "\" is not a body (\"Ascendant\" .. \"East Point\")");
  }

  void transit(Section& s, chart::TRANS_DATA& t) {
    number_field(s, "charts", 1, 125, true, t.count);
    body_field(s, "from", t.start_planet);
    body_field(s, "to", t.end_planet);
    number_field(s, "months", 0, 12, true, t.months);
    number_field(s, "days", 0, 31, true, t.days);
    // Compares body numbers, so the order is that of chart's body list; the same body twice is
    // refused too. The error names the section's line because it concerns two keys.
    if (t.start_planet >= t.end_planet)
      error(s.line, "transit parameters: \"from\" must come before \"to\"");
    leftovers(s);
  }

  void place_block(Section& s, std::array<std::uint8_t, 130>& out) {
    // A temporary record lets place_keys do the parsing; only its location part is then encoded
    // into the 130-byte block.
    chart::BIRTH_REC r;
    place_keys(s, r);
    leftovers(s);
    out = db::encode_location_rec(db::location_of(r));
  }

  void values(Section& s, std::array<std::int16_t, 7>& out) {
    auto e = take(s, "values", true);
    // Called before the early return, so unknown keys are reported even when "values" is missing.
    leftovers(s);
    if (!e) return;
    std::vector<int> v;
    std::size_t pos = 0;
    const std::string& t = e->value;
    while (pos < t.size()) {
      while (pos < t.size() && t[pos] == ' ') ++pos;
      std::size_t end = t.find(' ', pos);
      if (end == std::string::npos) end = t.size();
      if (end > pos) {
        // The range is that of a 16-bit integer, so the cast below changes no value. Only spaces
        // separate numbers; a tab inside the list makes its number invalid.
        auto n = number(t.substr(pos, end - pos), -32768, 32767);
        if (!n) return error(e->line, "values must be seven whole numbers");
        v.push_back(*n);
      }
      pos = end;
    }
    // Nothing is written to out until exactly seven numbers have been read, so a bad list leaves
    // it as it was.
    if (v.size() != out.size()) return error(e->line, "values must be seven whole numbers");
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int16_t>(v[i]);
  }

  std::string name_;
  std::map<std::string, Section> sections_;
  std::vector<std::string> errors_;
};

}  // namespace

// Runs the two steps in their required order on a new Compiler; build would find no sections
// without read.
SampleSourceResult compile_sample_source(std::string_view text, const std::string& name) {
  Compiler c(name);
  c.read(text);
  return c.build();
}

}  // namespace velmo::tools
