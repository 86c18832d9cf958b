// Checking chart requests and reading the text forms of their fields.
#include "app/chart/chart_request.h"

#include <cctype>
#include <optional>

#include "engine/velmengn.h"

namespace velmo::chart {
namespace {

// Whole number of the text from `at`, at most `max_digits` digits; advances `at`.
std::optional<int> digits(std::string_view s, std::size_t& at, std::size_t max_digits) {
  const std::size_t start = at;
  int v = 0;
  while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) &&
         at - start < max_digits)
    v = v * 10 + (s[at++] - '0');
  if (at == start) return std::nullopt;
  return v;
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
    if (ok_ && d.degrees == degrees.maximum && d.minutes != 0)
      fail(p + ".minutes", "must be 0 at " + std::to_string(degrees.maximum) + " degrees");
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(d.direction)));
    if (ok_ && c != letters[0] && c != letters[1])
      fail(p + ".direction",
           std::string("must be \"") + letters[0] + "\" or \"" + letters[1] + "\"");
    if (ok_) d.direction = c;
  }

 private:
  std::string& error_;
  bool ok_ = true;
};

}  // namespace

bool check_chart_request(ChartRequest& request, std::string& error) {
  BIRTH_REC& b = request.birth;
  Checks c(error);
  c.range("birth_date.year", b.birth_date.year, kRequestYearRange);
  c.range("birth_date.month", b.birth_date.month, kMonthRange);
  c.range("birth_date.day", b.birth_date.day, kDayRange);
  if (c.ok() && BAD_DATE(&b.birth_date) != 0) c.fail("birth_date", "is not a date of the calendar");
  c.range("birth_time.hour", b.birth_time.hour, {0, 23});
  c.range("birth_time.minute", b.birth_time.minute, kMinuteRange);
  c.range("birth_time.second", b.birth_time.second, kMinuteRange);
  c.range("zone_hours", b.zone_hours, kRequestZoneHourRange);
  // A zone less than one hour east of Greenwich keeps its sign in the minutes (hours 0).
  c.range("zone_minutes", b.zone_minutes, {-59, 59});
  if (c.ok() && b.zone_minutes < 0 && b.zone_hours != 0)
    c.fail("zone_minutes", "may be negative only when zone_hours is 0");
  c.coordinate("latitude", b.latitude, kRequestLatitudeRange, "NS");
  c.coordinate("longitude", b.longitude, kRequestLongitudeRange, "EW");
  return c.ok();
}

bool parse_date_text(std::string_view s, DATES& d) {
  std::size_t at = 0;
  auto y = digits(s, at, 4);
  if (!y || at >= s.size() || s[at++] != '-') return false;
  auto m = digits(s, at, 2);
  if (!m || at >= s.size() || s[at++] != '-') return false;
  auto day = digits(s, at, 2);
  if (!day || at != s.size()) return false;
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
    if (s[at++] != ':') h.reset();
    auto v = digits(s, at, 2);
    if (!v || at != s.size())
      h.reset();
    else
      m = *v;
  }
  if (!h || m > 59) return ZoneTextError::kMalformed;
  if (negative && *h == 0 && m != 0) return ZoneTextError::kEastUnderOneHour;
  hours = negative ? -*h : *h;
  minutes = m;
  return ZoneTextError::kNone;
}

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

}  // namespace velmo::chart
