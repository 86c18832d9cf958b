// Compiler of the orb source into orb records.
#include "tools/orbs/orb_source.h"

#include <array>
#include <cctype>
#include <optional>
#include <sstream>

namespace velmo::tools {
namespace {

// Reads the orb text in one pass and turns the finished records into bytes in a separate call.
// compile_orb_source cuts and numbers the lines, Compiler::line picks a handler by the first word,
// and the open record gathers its settings until "end" moves it to the result. An error does not
// stop the pass, so one run can report several. done() closes the pass and drops the records if
// there was an error, so a caller gets either records or messages, not both.
constexpr int kRecordsNeeded = 5;

// Cuts the line at the first '#' and splits the rest at whitespace. A blank or comment-only line
// gives an empty list, which Compiler::line skips.
std::vector<std::string> tokens_of(std::string_view line) {
  std::size_t hash = line.find('#');
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Accepts one to four digits and no sign. The length limit keeps the result at 9999 or less, so
// the sum cannot overflow; callers still check their own range.
std::optional<int> whole_number(const std::string& t) {
  if (t.empty() || t.size() > 4) return std::nullopt;
  int v = 0;
  for (char c : t) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// "D:MM" in minutes of arc.
std::optional<int> degrees_minutes(const std::string& t) {
  // Requires at least one digit before the colon and exactly two after it: "7:30" has its colon at
  // 1 and length 4, and gives 7 * 60 + 30 = 450. "7:5" and ":30" are refused.
  std::size_t colon = t.find(':');
  if (colon == std::string::npos || colon == 0 || t.size() - colon != 3) return std::nullopt;
  auto d = whole_number(t.substr(0, colon));
  auto m = whole_number(t.substr(colon + 1));
  if (!d || !m || *m > 59) return std::nullopt;
  return *d * 60 + *m;
}

std::optional<bool> yes_no(const std::string& t) {
  if (iequal(t, "yes")) return true;
  if (iequal(t, "no")) return false;
  return std::nullopt;
}

// The position in chart's name list is the aspect number stored in the record. Letter case is
// ignored here, unlike for the keywords in Compiler::line.
int aspect_number(const std::string& name) {
  for (int a = 0; a < chart::kAspectCount; ++a)
    if (iequal(name, chart::aspect_name(a))) return a;
  return -1;
}

struct OpenRecord {
  int number = 0;
  int line = 0;
  chart::ORB_RECORD rec;
  // Next free slot of rec.table. It stays within kAspectCount because aspect() fills a slot only
  // for an aspect not yet seen.
  int table_entries = 0;
  std::array<bool, chart::kAspectCount> seen{};
  // Set once the setting has been accepted. They catch repeats and let finish() tell a missing
  // setting from one given as 0:00 or no.
  bool non_planet = false, cusp = false, cusp_aspects = false;
};

class Compiler {
 public:
  explicit Compiler(std::string name) : name_(std::move(name)) {}

  // "record" is tested before the check for an open record because it is the one word that may
  // stand outside; start() itself handles the nested case. A first word that matches no keyword is
  // taken as an aspect name.
  void line(int number, const std::vector<std::string>& t) {
    line_ = number;
    if (t.empty()) return;
    if (t[0] == "record") return start(t);
    if (!open_) return error("\"" + t[0] + "\" outside a record (expected \"record N\")");
    if (t[0] == "end") return finish(t);
    if (t[0] == "non-planet-orb" || t[0] == "cusp-orb") return orb_setting(t);
    if (t[0] == "cusp-aspects") return cusp_setting(t);
    aspect(t);
  }

  OrbSourceResult done() {
    if (open_) {
      // Points the message at the line that opened the record, since the last line read would not
      // show which record was left open.
      line_ = open_->line;
      error("record " + std::to_string(open_->number) + " has no \"end\"");
    }
    // The count is checked only when nothing else failed; otherwise a broken record could bring a
    // second, misleading message.
    if (result_.records.size() < kRecordsNeeded && result_.errors.empty())
      result_.errors.push_back(name_ + ": records 0 to 4 are needed, found " +
                               std::to_string(result_.records.size()));
    if (!result_.errors.empty()) result_.records.clear();
    return std::move(result_);
  }

 private:
  void error(const std::string& message) {
    result_.errors.push_back(name_ + ":" + std::to_string(line_) + ": " + message);
  }

  // Handles both forms of "record N": a copy is finished on this line and leaves nothing open,
  // while a plain one opens a record that needs "end". The optional label is a single word and is
  // not kept.
  void start(const std::vector<std::string>& t) {
    if (open_) {
      error("\"record\" inside record " + std::to_string(open_->number) + " (missing \"end\")");
      // Drops the unfinished record without storing it, so its number is the one expected next.
      open_.reset();
      pending_ = 0;
    }
    // Numbers follow the count of stored records: after records 0 and 1 the next must be 2. A
    // refused line opens nothing, so the body lines below it are reported as outside a record.
    const int expected = static_cast<int>(result_.records.size()) + pending_;
    auto n = t.size() >= 2 ? whole_number(t[1]) : std::nullopt;
    if (!n) return error("expected \"record N\" with a record number");
    if (*n != expected)
      return error("record " + t[1] + " out of order (expected record " + std::to_string(expected) +
                   ")");
    if (t.size() >= 3 && t[2] == "copy") {
      auto m = t.size() == 4 ? whole_number(t[3]) : std::nullopt;
      if (!m) return error("expected \"record N copy M\"");
      if (*m >= *n || static_cast<std::size_t>(*m) >= result_.records.size())
        return error("record " + t[1] + " copies record " + t[3] +
                     ", which is not defined before it");
      // Copies the values as they are now; the two records share nothing afterwards.
      result_.records.push_back(result_.records[static_cast<std::size_t>(*m)]);
      return;
    }
    if (t.size() > 3) return error("unexpected text after \"record " + t[1] + " " + t[2] + "\"");
    open_ = OpenRecord{};
    open_->number = *n;
    open_->line = line_;
    pending_ = 1;
  }

  // Checks the whole line before changing the record, so a bad line uses up no table slot and the
  // aspect still counts as missing at "end".
  void aspect(const std::vector<std::string>& t) {
    const int a = aspect_number(t[0]);
    if (a < 0) return error("unknown aspect or setting \"" + t[0] + "\"");
    if (t.size() != 4) return error("expected \"" + t[0] + " ANGLE ORB yes|no\"");
    if (open_->seen[static_cast<std::size_t>(a)])
      return error("aspect \"" + t[0] + "\" given twice");
    auto angle = degrees_minutes(t[1]);
    // The limit is in minutes: 180:00 is 10800 and passes, 180:01 is refused. Every accepted value
    // fits the 16-bit field.
    if (!angle || *angle > 180 * 60)
      return error("angle \"" + t[1] + "\" is not D:MM between 0:00 and 180:00");
    auto orb = degrees_minutes(t[2]);
    if (!orb || *orb > 30 * 60)
      return error("orb \"" + t[2] + "\" is not D:MM between 0:00 and 30:00");
    auto enabled = yes_no(t[3]);
    if (!enabled) return error("expected yes or no, not \"" + t[3] + "\"");
    open_->seen[static_cast<std::size_t>(a)] = true;
    auto& def = open_->rec.table[static_cast<std::size_t>(open_->table_entries++)];
    def = {static_cast<std::int16_t>(a), static_cast<std::int16_t>(*angle),
           static_cast<std::int16_t>(*orb)};
    // The flag is indexed by aspect number, while the table entry above goes to the next slot in
    // source order. Moving a line therefore changes the table but not the place of its flag.
    open_->rec.enabled[static_cast<std::size_t>(a)] = *enabled ? 1 : 0;
  }

  void orb_setting(const std::vector<std::string>& t) {
    const bool non_planet = t[0] == "non-planet-orb";
    // A reference into the open record, so that one body serves both settings and marks the right
    // one as given.
    bool& seen = non_planet ? open_->non_planet : open_->cusp;
    if (seen) return error("\"" + t[0] + "\" given twice");
    auto orb = t.size() == 2 ? degrees_minutes(t[1]) : std::nullopt;
    if (!orb || *orb > 30 * 60)
      return error("expected \"" + t[0] + " D:MM\" between 0:00 and 30:00");
    seen = true;
    (non_planet ? open_->rec.non_planet_orb : open_->rec.cusp_orb) =
        static_cast<std::int16_t>(*orb);
  }

  void cusp_setting(const std::vector<std::string>& t) {
    if (open_->cusp_aspects) return error("\"cusp-aspects\" given twice");
    auto v = t.size() == 2 ? yes_no(t[1]) : std::nullopt;
    if (!v) return error("expected \"cusp-aspects yes|no\"");
    open_->cusp_aspects = true;
    open_->rec.cusp_aspects = *v ? 1 : 0;
  }

  void finish(const std::vector<std::string>& t) {
    if (t.size() != 1) error("unexpected text after \"end\"");
    // Gathers every gap into one message, such as "record 0 lacks Decile, cusp-orb".
    std::string missing;
    for (int a = 0; a < chart::kAspectCount; ++a)
      if (!open_->seen[static_cast<std::size_t>(a)])
        missing += std::string(missing.empty() ? "" : ", ") + chart::aspect_name(a);
    if (!open_->non_planet) missing += std::string(missing.empty() ? "" : ", ") + "non-planet-orb";
    if (!open_->cusp) missing += std::string(missing.empty() ? "" : ", ") + "cusp-orb";
    if (!open_->cusp_aspects) missing += std::string(missing.empty() ? "" : ", ") + "cusp-aspects";
    if (!missing.empty()) error("record " + std::to_string(open_->number) + " lacks " + missing);
    // Stores the record even if it is incomplete, so that the numbers of later records still
    // match. done() clears it because an error has been noted.
    result_.records.push_back(open_->rec);
    open_.reset();
    pending_ = 0;
  }

  std::string name_;
  int line_ = 0;
  int pending_ = 0;  // 1 while a record is open (its number is taken)
  std::optional<OpenRecord> open_;
  OrbSourceResult result_;
};

}  // namespace

OrbSourceResult compile_orb_source(std::string_view text, const std::string& name) {
  Compiler c(name);
  int number = 0;
  std::size_t pos = 0;
  // "<=" gives one last pass after a final newline, and one pass for an empty text; both see an
  // empty line. Setting pos to end + 1 then ends the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    c.line(++number, tokens_of(line));
    pos = end + 1;
  }
  return c.done();
}

// Joins the encoded records in order with no header, count or padding between them, so record N
// starts at N times the record size.
std::vector<std::uint8_t> orb_file_bytes(const std::vector<chart::ORB_RECORD>& records) {
  std::vector<std::uint8_t> out;
  for (const auto& r : records) {
    auto bytes = chart::encode_orb_record(r);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

}  // namespace velmo::tools
