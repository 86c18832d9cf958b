// Checking chart requests and reading the text forms of their fields.
#include "app/chart/chart_request.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "engine/velmengn.h"

namespace velmo::chart {
namespace {

// Whole number of the text from `at`, at most `max_digits` digits; advances `at`.
std::optional<int> digits(std::string_view s, std::size_t& at, std::size_t max_digits) {
  // Reading stops at the digit limit even if more digits follow, and the rest stays for the
  // caller, whose next check for a separator or the end then fails. With a limit of 4, "20011-"
  // yields 2001 and leaves "1-". The callers' limits of 2 to 4 also keep `v` from overflowing.
  const std::size_t start = at;
  int v = 0;
  while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) &&
         at - start < max_digits)
    v = v * 10 + (s[at++] - '0');
  if (at == start) return std::nullopt;
  return v;
}

// The result is a view into the caller's characters, so it must not outlive them. Text of blanks
// alone gives an empty view.
std::string_view trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::optional<long> whole_or_none(std::string_view text, std::size_t from,
                                  std::size_t count = std::string_view::npos) {
  // `substr` throws when the start lies past the end, so that case is answered here. A start
  // exactly at the end gives an empty piece, which parse_whole_text refuses.
  return from > text.size() ? std::nullopt : parse_whole_text(text.substr(from, count));
}

std::string range_text(const FieldRange& r) {
  return "must be between " + std::to_string(r.minimum) + " and " + std::to_string(r.maximum);
}

// The first failed check's message, in the JSON request's words.
class Checks {
 public:
  explicit Checks(std::string& error) : error_(error) {}
  bool ok() const { return ok_; }
  void range(const char* path, int value, const FieldRange& r) {
    // After a failure the later checks do nothing, so callers can list them in a row without
    // testing each one.
    if (ok_ && !check_range(value, r)) fail(path, range_text(r));
  }
  void fail(const std::string& path, const std::string& what) {
    if (!ok_) return;
    ok_ = false;
    error_ = path + " " + what;
  }
  void coordinate(const char* name, DEG_MIN& d, const FieldRange& degrees, const char* letters) {
    const std::string p(name);
    range((p + ".degrees").c_str(), d.degrees, degrees);
    range((p + ".minutes").c_str(), d.minutes, kMinuteRange);
    // The maximum itself is allowed only as a whole degree: with a maximum of 90, 90 degrees 0
    // minutes passes and 90 degrees 1 minute fails.
    if (ok_ && d.degrees == degrees.maximum && d.minutes != 0)
      fail(p + ".minutes", "must be 0 at " + std::to_string(degrees.maximum) + " degrees");
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(d.direction)));
    if (ok_ && c != letters[0] && c != letters[1])
      fail(p + ".direction",
           std::string("must be \"") + letters[0] + "\" or \"" + letters[1] + "\"");
    // The letter is stored in upper case, so a request with 'n' leaves with 'N'. This is why the
    // request is not const.
    if (ok_) d.direction = c;
  }

 private:
  std::string& error_;
  bool ok_ = true;
};

}  // namespace

// The order of the checks decides which field the message names. `error` is left as it was when
// everything passes.
bool check_chart_request(ChartRequest& request, std::string& error) {
  BIRTH_REC& b = request.birth;
  Checks c(error);
  c.range("birth_date.year", b.birth_date.year, kRequestYearRange);
  c.range("birth_date.month", b.birth_date.month, kMonthRange);
  c.range("birth_date.day", b.birth_date.day, kDayRange);
  // The calendar is consulted only once year, month and day are each in range.
  if (c.ok() && BAD_DATE(&b.birth_date) != 0) c.fail("birth_date", "is not a date of the calendar");
  c.range("birth_time.hour", b.birth_time.hour, {0, 23});
  c.range("birth_time.minute", b.birth_time.minute, kMinuteRange);
  c.range("birth_time.second", b.birth_time.second, kMinuteRange);
  c.range("zone_hours", b.zone_hours, kRequestZoneHourRange);
  // A zone less than one hour east of Greenwich keeps its sign in the minutes (hours 0).
  c.range("zone_minutes", b.zone_minutes, {-59, 59});
  // With other hours the sign belongs to the hours alone: -5 and 30 passes, -5 and -30 fails, 0
  // and -30 passes.
  if (c.ok() && b.zone_minutes < 0 && b.zone_hours != 0)
    c.fail("zone_minutes", "may be negative only when zone_hours is 0");
  c.coordinate("latitude", b.latitude, kRequestLatitudeRange, "NS");
  c.coordinate("longitude", b.longitude, kRequestLongitudeRange, "EW");
  return c.ok();
}

// Only the shape year-month-day is tested, so "2001-02-31" is read successfully and
// check_chart_request has to refuse it. `d` changes only on success.
bool parse_date_text(std::string_view s, DATES& d) {
  std::size_t at = 0;
  auto y = digits(s, at, 4);
  if (!y || at >= s.size() || s[at++] != '-') return false;
  auto m = digits(s, at, 2);
  if (!m || at >= s.size() || s[at++] != '-') return false;
  auto day = digits(s, at, 2);
  if (!day || at != s.size()) return false;
  // The fields are filled in the order month, day, year, unlike the text.
  d = {static_cast<std::int16_t>(*m), static_cast<std::int16_t>(*day),
       static_cast<std::int16_t>(*y)};
  return true;
}

bool parse_time_text(std::string_view s, TIM& t) {
  std::size_t at = 0;
  auto h = digits(s, at, 2);
  if (!h || at >= s.size() || s[at++] != ':') return false;
  auto m = digits(s, at, 2);
  if (!m) return false;
  int sec = 0;
  // Seconds may be left out and count as 0, but a second colon must be followed by digits: "7:05"
  // is read, "7:05:" is not.
  if (at < s.size()) {
    if (s[at++] != ':') return false;
    auto v = digits(s, at, 2);
    if (!v || at != s.size()) return false;
    sec = *v;
  }
  t = {static_cast<std::int16_t>(*h), static_cast<std::int16_t>(*m),
       static_cast<std::int16_t>(sec)};
  return true;
}

ZoneTextError parse_zone_text(std::string_view s, int& hours, int& minutes) {
  std::size_t at = 0;
  bool negative = false;
  if (at < s.size() && (s[at] == '-' || s[at] == '+')) negative = s[at++] == '-';
  auto h = digits(s, at, 2);
  int m = 0;
  if (h && at < s.size()) {
    // An emptied `h` marks the text as malformed; the reading below may still go on, but the test
    // after the block rejects it.
    if (s[at++] != ':') h.reset();
    auto v = digits(s, at, 2);
    if (!v || at != s.size())
      h.reset();
    else
      m = *v;
  }
  if (!h || m > 59) return ZoneTextError::kMalformed;
  // Hours of -0 would lose the sign, so "-0:30" gets its own error instead of turning into plus 30
  // minutes.
  if (negative && *h == 0 && m != 0) return ZoneTextError::kEastUnderOneHour;
  // The minutes stay positive beside negative hours: "-5:30" gives -5 and 30, the form
  // check_chart_request accepts.
  hours = negative ? -*h : *h;
  minutes = m;
  return ZoneTextError::kNone;
}

// "122w25" gives 122, 25 and 'W'. Degrees and minutes are not compared with any range here.
bool parse_coordinate_text(std::string_view s, const char* letters, DEG_MIN& d) {
  std::size_t at = 0;
  auto deg = digits(s, at, 3);
  if (!deg || at >= s.size()) return false;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[at++])));
  if (c != letters[0] && c != letters[1]) return false;
  auto min = digits(s, at, 2);
  if (!min || at != s.size()) return false;
  d = {static_cast<std::int16_t>(*deg), static_cast<std::int16_t>(*min), c};
  return true;
}

std::optional<long> parse_whole_text(std::string_view text) {
  const std::string s(trimmed(text));
  // Nine characters, sign included, give at most 999999999, which fits even a 32-bit long, so
  // strtol cannot overflow.
  if (s.empty() || s.size() > 9) return std::nullopt;
  std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  for (std::size_t k = i; k < s.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return std::nullopt;
  return std::strtol(s.c_str(), nullptr, 10);
}

std::optional<ClockText> parse_clock_text(std::string_view text) {
  std::string_view s = trimmed(text);
  ClockText t;
  if (s.size() >= 2) {
    const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(s[s.size() - 2])));
    const char m = static_cast<char>(std::tolower(static_cast<unsigned char>(s[s.size() - 1])));
    if ((a == 'a' || a == 'p') && m == 'm') {
      // The half of the day is only recorded, 1 for am and 2 for pm; "7:30 pm" keeps hour 7.
      t.half = a == 'a' ? 1 : 2;
      s = trimmed(s.substr(0, s.size() - 2));
    }
  }
  const std::size_t c1 = s.find(':');
  if (c1 == std::string_view::npos) return std::nullopt;
  const std::size_t c2 = s.find(':', c1 + 1);
  auto h = parse_whole_text(s.substr(0, c1));
  // In "7:30:15" the colons are at 1 and 4, so the minutes take 4 - 1 - 1 = 2 characters. Without
  // a second colon, npos as the count takes the rest.
  auto m = whole_or_none(s, c1 + 1, c2 == std::string_view::npos ? c2 : c2 - c1 - 1);
  // A third colon ends up in the seconds piece and makes it fail as a number.
  auto sec = c2 == std::string_view::npos ? std::optional<long>(0) : whole_or_none(s, c2 + 1);
  if (!h || !m || !sec) return std::nullopt;
  t.hour = *h;
  t.minute = *m;
  t.second = *sec;
  return t;
}

CoordinateTextError parse_coordinate_parts(std::string_view text, const char* letters,
                                           CoordinateText& out) {
  const std::string_view s = trimmed(text);
  std::size_t at = 0;
  while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) ++at;
  // Text that ends after its digits gives 0 here, which matches no direction letter and so counts
  // as a wrong shape.
  const char c =
      at < s.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s[at]))) : 0;
  if (at == 0 || at > 4 || (c != letters[0] && c != letters[1])) return CoordinateTextError::kShape;
  auto deg = parse_whole_text(s.substr(0, at));
  // Blanks around the minutes are accepted, as in "40n 43", but missing minutes are a number
  // error: "40N" has the right shape and still fails.
  auto min = whole_or_none(s, at + 1);
  if (!deg || !min) return CoordinateTextError::kNumbers;
  out = {*deg, *min, c};
  return CoordinateTextError::kNone;
}

}  // namespace velmo::chart
