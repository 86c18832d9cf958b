// The world atlas source, read strictly.
#include "tools/atlasdb/atlas_csv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/db/key_compare.h"
#include "app/db/location_db.h"
#include "app/db/location_record.h"
#include "app/db/time_zones.h"
#include "platform/paths.h"

namespace velmo::atlasdb {
namespace {

// An empty text is not a number, so callers need no check of their own for it.
bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads a whole number with an optional sign and accepts it within lo..hi, both included. `out` is
// written on success alone. A lone "-" fails because no digits are left after the sign.
bool integer(std::string_view s, long lo, long hi, long& out) {
  std::string_view digits = s;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  // Six digits at most keep the value within 999999, so the sum below cannot overflow a long.
  if (!all_digits(digits) || digits.size() > 6) return false;
  long v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  if (negative) v = -v;
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

// "40N43": degrees, one of the two letters, two-digit minutes.
bool coordinate(std::string_view s, int max_degrees, const char* letters, DEG_MIN& out) {
  // The position of the letter is also the number of degree digits. In "40N43" it is 2 and the
  // length is 2 + 3; in "151E13" it is 3 and the length 6.
  const std::size_t at = s.find_first_of(letters);
  if (at == std::string_view::npos || at == 0 || at > 3 || s.size() != at + 3) return false;
  const std::string_view deg = s.substr(0, at);
  const std::string_view min = s.substr(at + 1);
  // integer() would take a sign, so without this check "40N+3" would pass as 3 minutes.
  if (!all_digits(deg) || !all_digits(min)) return false;
  long d = 0;
  long m = 0;
  if (!integer(deg, 0, max_degrees, d) || !integer(min, 0, 59, m)) return false;
  // The pole and the 180th meridian are the limit: 90N00 is accepted, 90N01 is not.
  if (d == max_degrees && m != 0) return false;
  out = DEG_MIN{static_cast<std::int16_t>(d), static_cast<std::int16_t>(m), s[at]};
  return true;
}

// Converts a name and checks the result, not the UTF-8 it came from. Length is therefore counted
// in Windows-1252 bytes, one to a character, after letters such as U+0132 have become two. The
// counts grow even if a later check refuses the name.
bool name_field(std::string_view utf8, const char* what, std::size_t max_chars, bool may_be_empty,
                std::string& out, TransliterationCounts& counts, std::string& error) {
  std::string why;
  if (!utf8_to_windows_1252(utf8, out, counts, why)) {
    error = std::string(what) + " " + why;
    return false;
  }
  // Tested after the conversion, since a name made up entirely of dropped characters ends up
  // empty.
  if (out.empty() && !may_be_empty) {
    error = std::string(what) + " is empty";
    return false;
  }
  // Dropping a character at either end can leave a blank there that the source did not show.
  if (!out.empty() && (out.front() == ' ' || out.back() == ' ')) {
    error = std::string(what) + " begins or ends with a blank";
    return false;
  }
  if (out.size() > max_chars) {
    error = std::string(what) + " \"" + std::string(utf8) + "\" is longer than " +
            std::to_string(max_chars) + " characters";
    return false;
  }
  return true;
}

}  // namespace

// Each round of the outer loop reads one field from position i and ends at a comma or at the end
// of the line. A comma at the end still opens a last, empty field: "a," gives "a" and "". An empty
// line gives one empty field. On failure `fields` holds those read so far.
bool split_csv_line(std::string_view line, std::vector<std::string>& fields, std::string& error) {
  fields.clear();
  std::string field;
  std::size_t i = 0;
  for (;;) {
    field.clear();
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) {
          error = "a quoted field has no closing quote";
          return false;
        }
        if (line[i] == '"') {
          // A doubled quote stands for one quote in the field: "a""b" in quotes gives a"b. A
          // single one closes the field.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field.push_back(line[i++]);
      }
      if (i < line.size() && line[i] != ',') {
        error = "text follows a quoted field";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ',') {
        if (line[i] == '"') {
          error = "a quote inside an unquoted field";
          return false;
        }
        field.push_back(line[i++]);
      }
    }
    fields.push_back(field);
    if (i >= line.size()) return true;
    ++i;  // the comma
  }
}

// Checks the fields from left to right, so the reason names the first one at fault. The row is
// filled at the very end and stays as it was on failure, but `counts` may already have grown. The
// line number is left to the caller.
bool parse_atlas_line(std::string_view line, AtlasRow& row, TransliterationCounts& counts,
                      std::string& error) {
  std::vector<std::string> f;
  if (!split_csv_line(line, f, error)) return false;
  if (f.size() != 10) {
    error = "has " + std::to_string(f.size()) + " fields instead of 10";
    return false;
  }
  db::LOCATION_REC p;
  if (!name_field(f[0], "country", db::kCountryChars, false, p.country, counts, error))
    return false;
  // The state is the one name that may be empty.
  if (!name_field(f[1], "state", db::kStateChars, true, p.state, counts, error)) return false;
  if (!name_field(f[2], "place", db::kLocationChars, false, p.location, counts, error))
    return false;
  if (!coordinate(f[3], 90, "NS", p.latitude)) {
    error = "latitude \"" + f[3] + "\" is not like 40N43";
    return false;
  }
  if (!coordinate(f[4], 180, "EW", p.longitude)) {
    error = "longitude \"" + f[4] + "\" is not like 74W00";
    return false;
  }
  long zone = 0;
  long hours = 0;
  long minutes = 0;
  if (!integer(f[5], 0, db::kTimeZoneCount - 1, zone)) {
    error = "zone_index \"" + f[5] + "\" is not 0..21";
    return false;
  }
  if (!integer(f[6], -14, 14, hours)) {
    error = "zone_hours \"" + f[6] + "\" is not -14..14";
    return false;
  }
  if (!integer(f[7], 0, 59, minutes)) {
    error = "zone_minutes \"" + f[7] + "\" is not 0..59";
    return false;
  }
  // Zones with a standard offset must match it in both hours and minutes. For a zone without one
  // the range checks above are all that applies.
  if (const auto standard = db::standard_offset(static_cast<int>(zone))) {
    if (standard->hours != hours || standard->minutes != minutes) {
      error = "zone_hours and zone_minutes " + f[6] + "," + f[7] + " are not those of time zone " +
              f[5] + " \"" + db::time_zone_name(static_cast<int>(zone)) + "\" (" +
              std::to_string(standard->hours) + "," + std::to_string(standard->minutes) + ")";
      return false;
    }
  }
  // This looks at the characters alone; whether such a time zone exists is not checked.
  if (f[8].empty() || !std::all_of(f[8].begin(), f[8].end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '/' || c == '-' || c == '+';
      })) {
    error = "tz_name \"" + f[8] + "\" is not a time-zone name";
    return false;
  }
  // Twelve digits fit a long long, so std::stoll below cannot throw.
  if (!all_digits(f[9]) || f[9].size() > 12) {
    error = "population \"" + f[9] + "\" is not a whole number";
    return false;
  }
  // Three names that each keep to their own limit can still be too long when joined into one key.
  if (db::location_key(p.country, p.state, p.location).size() > db::kLocationKeyChars) {
    error = "country, state and place together are longer than the 100 characters of a key";
    return false;
  }
  p.zone_index = static_cast<std::int16_t>(zone);
  p.special_code = 0;
  p.zone_hours = static_cast<std::int16_t>(hours);
  p.zone_minutes = static_cast<std::int16_t>(minutes);
  row.place = p;
  row.tz_name = f[8];
  row.population = std::stoll(f[9]);
  return true;
}

// Checks the header, parses each line, then puts the rows in key order and refuses duplicates.
// `source` is emptied first and may hold part of the rows after a failure, so use it only when the
// result is true.
bool read_atlas_text(std::string_view text, const std::string& name, AtlasSource& source,
                     std::string& error) {
  source = AtlasSource{};
  int line_number = 0;
  std::size_t at = 0;
  bool header_seen = false;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // For a last line without a line end this goes one past the text, which ends the loop.
    at = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!header_seen) {
      // A UTF-8 byte order mark is accepted at the start of the first line alone, because the
      // header must be that line.
      if (line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
      if (line != kAtlasHeader) {
        error = name + ":" + std::to_string(line_number) + ": the header is not \"" + kAtlasHeader +
                "\"";
        return false;
      }
      header_seen = true;
      continue;
    }
    if (line.empty()) {
      // One extra blank line at the very end is let through: in "row\n\n" the second line end
      // brings `at` to the size of the text. A blank line with anything after it is an error.
      if (at >= text.size()) break;  // the file's last line end
      error = name + ":" + std::to_string(line_number) + ": empty line";
      return false;
    }
    AtlasRow row;
    row.line = line_number;
    std::string why;
    if (!parse_atlas_line(line, row, source.counts, why)) {
      error = name + ":" + std::to_string(line_number) + ": " + why;
      return false;
    }
    source.rows.push_back(std::move(row));
  }
  if (!header_seen) {
    error = name + ":1: the file is empty";
    return false;
  }
  // In key order (as the index sorts), no two places may share a key.
  std::vector<std::string> keys(source.rows.size());
  for (std::size_t i = 0; i < source.rows.size(); ++i) {
    const auto& p = source.rows[i].place;
    keys[i] = db::location_key(p.country, p.state, p.location);
  }
  // Positions are sorted instead of the rows, so that keys[i] and rows[i] keep belonging together.
  std::vector<std::size_t> order(source.rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return db::compare_key_full(keys[a], keys[b]) < 0;
  });
  // Equal keys stand next to each other after sorting, so comparing neighbours finds every
  // duplicate.
  for (std::size_t i = 1; i < order.size(); ++i)
    if (db::keys_equal(keys[order[i - 1]], keys[order[i]])) {
      const AtlasRow& first = source.rows[order[i - 1]];
      const AtlasRow& second = source.rows[order[i]];
      const int later = std::max(first.line, second.line);
      const int earlier = std::min(first.line, second.line);
      error = name + ":" + std::to_string(later) + ": the same country, state and place as line " +
              std::to_string(earlier);
      return false;
    }
  std::vector<AtlasRow> sorted;
  sorted.reserve(order.size());
  // Each position occurs once in `order`, so no row is moved twice. The database build adds the
  // rows in this order.
  for (std::size_t i : order) sorted.push_back(std::move(source.rows[i]));
  source.rows = std::move(sorted);
  return true;
}

bool read_atlas(const std::string& path, AtlasSource& source, std::string& error) {
  // Cleared so that an error left by an earlier call is not reported as the reason here.
  errno = 0;
  const auto bytes = platform::read_file(path, 256u << 20);
  if (!bytes) {
    error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  // The view borrows `bytes`, which lives until this call has returned. The path doubles as the
  // name in error messages.
  return read_atlas_text(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path, source,
      error);
}

}  // namespace velmo::atlasdb
