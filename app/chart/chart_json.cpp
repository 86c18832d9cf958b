// Natal chart requests and results as JSON.
#include "app/chart/chart_json.h"

#include <cctype>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/chart/body_fields.h"
#include "engine/velmengn.h"
#include "platform/message_sink.h"

namespace velmo::chart {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A field that cannot be used; the message names it.
struct BadField {
  std::string message;
};

[[noreturn]] void bad(const std::string& path, const char* what) {
  throw BadField{path + " " + what};
}

const json* find(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

const json& require(const json& obj, const std::string& prefix, const char* key) {
  const json* v = find(obj, key);
  if (!v) bad(prefix + key, "is missing");
  return *v;
}

const json& require_object(const json& obj, const std::string& prefix, const char* key) {
  const json& v = require(obj, prefix, key);
  if (!v.is_object()) bad(prefix + key, "must be an object");
  return v;
}

int whole_number(const json& v, const std::string& path, long lo, long hi) {
  if (!v.is_number_integer()) bad(path, "must be a whole number");
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi))
    bad(path, ("must be between " + std::to_string(lo) + " and " + std::to_string(hi)).c_str());
  const std::int64_t n = v.get<std::int64_t>();
  if (n < lo || n > hi)
    bad(path, ("must be between " + std::to_string(lo) + " and " + std::to_string(hi)).c_str());
  return static_cast<int>(n);
}

int field(const json& obj, const std::string& prefix, const char* key, long lo, long hi) {
  return whole_number(require(obj, prefix, key), prefix + key, lo, hi);
}

int optional_field(const json& obj, const std::string& prefix, const char* key, long lo, long hi,
                   int fallback) {
  const json* v = find(obj, key);
  return v ? whole_number(*v, prefix + key, lo, hi) : fallback;
}

std::int16_t i16(int v) {
  return static_cast<std::int16_t>(v);
}

DEG_MIN coordinate(const json& root, const char* key, int max_degrees, const char* letters) {
  const std::string prefix = std::string(key) + ".";
  const json& obj = require_object(root, "", key);
  DEG_MIN d;
  d.degrees = i16(field(obj, prefix, "degrees", 0, max_degrees));
  d.minutes = i16(field(obj, prefix, "minutes", 0, 59));
  if (d.degrees == max_degrees && d.minutes != 0)
    bad(prefix + "minutes", ("must be 0 at " + std::to_string(max_degrees) + " degrees").c_str());
  const json& dir = require(obj, prefix, "direction");
  const std::string message =
      std::string("must be \"") + letters[0] + "\" or \"" + letters[1] + "\"";
  if (!dir.is_string()) bad(prefix + "direction", message.c_str());
  const std::string& s = dir.get_ref<const std::string&>();
  const char c =
      s.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))) : 0;
  if (c == 0 || (c != letters[0] && c != letters[1])) bad(prefix + "direction", message.c_str());
  d.direction = c;
  return d;
}

TIM time_of(const json& obj, const std::string& prefix) {
  TIM t;
  t.hour = i16(field(obj, prefix, "hour", 0, 23));
  t.minute = i16(field(obj, prefix, "minute", 0, 59));
  t.second = i16(optional_field(obj, prefix, "second", 0, 59, 0));
  return t;
}

RECT_REC rectification_of(const json& obj) {
  const std::string p = "rectification.";
  RECT_REC r;
  r.time_known = i16(optional_field(obj, p, "time_known", -32768, 32767, 1));
  r.method = i16(optional_field(obj, p, "method", 0, 4, 0));
  if (const json* t = find(obj, "time")) {
    if (!t->is_object()) bad(p + "time", "must be an object");
    r.time = time_of(*t, p + "time.");
  } else {
    r.time = {12, 0, 0};
  }
  r.pm_flag = i16(optional_field(obj, p, "pm_flag", -32768, 32767, 0));
  r.angle_index = i16(optional_field(obj, p, "angle_index", 0, 16, 0));
  r.angle_sign = i16(optional_field(obj, p, "angle_sign", 0, 11, 0));
  r.angle_degrees = i16(optional_field(obj, p, "angle_degrees", 0, 29, 0));
  r.angle_minutes = i16(optional_field(obj, p, "angle_minutes", 0, 59, 0));
  r.angle_longitude =
      i16(optional_field(obj, p, "angle_longitude", 0, 21599,
                         r.angle_sign * 1800 + r.angle_degrees * 60 + r.angle_minutes));
  r.reserved = i16(optional_field(obj, p, "reserved", -32768, 32767, 0));
  if (r.time_known == 0 && r.method == 4 && known_angle_number(r) == 0)
    bad(p + "angle_index", "must name an angle (1..16) for \"Use Known Angle\"");
  return r;
}

// Writes one result line directly: the result is all small integers and a few texts, and
// building it as a JSON tree first would cost more than computing the chart. The layout is
// fixed, so the keys and punctuation go out as literal pieces between the numbers, into one
// buffer that is sized once.
class LineWriter {
 public:
  LineWriter() { out_.resize(16384); }

  // Text written as it stands (keys, brackets, commas).
  template <std::size_t N>
  [[gnu::always_inline]] LineWriter& lit(const char (&piece)[N]) {
    fit(N - 1);
    std::memcpy(out_.data() + used_, piece, N - 1);
    used_ += N - 1;
    return *this;
  }
  // Nearly every number has one to five digits; this stays small enough to be inlined.
  [[gnu::always_inline]] LineWriter& num(int v) {
    fit(12);
    char* p = out_.data() + used_;
    unsigned u = static_cast<unsigned>(v);
    if (v < 0) {
      *p++ = '-';
      u = 0u - u;
    }
    char digits[10];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    while (n > 0) *p++ = digits[--n];
    used_ = static_cast<std::size_t>(p - out_.data());
    return *this;
  }
  // A JSON string.
  LineWriter& text(const std::string& s) {
    const std::string quoted = json(s).dump(-1, ' ', false, json::error_handler_t::replace);
    fit(quoted.size());
    std::memcpy(out_.data() + used_, quoted.data(), quoted.size());
    used_ += quoted.size();
    return *this;
  }
  // [v,v,...]
  template <typename Array>
  LineWriter& array(const Array& a) {
    lit("[");
    bool first = true;
    for (auto v : a) {
      if (!first) lit(",");
      num(v);
      first = false;
    }
    return lit("]");
  }
  std::string take() {
    out_.resize(used_);
    used_ = 0;
    return std::move(out_);
  }

 private:
  [[gnu::always_inline]] void fit(std::size_t n) {
    if (out_.size() - used_ < n) grow(n);
  }
  [[gnu::noinline]] void grow(std::size_t n) { out_.resize(2 * out_.size() + n); }
  std::string out_;
  std::size_t used_ = 0;
};

void write_date(LineWriter& w, const DATES& d) {
  w.lit("{\"year\":").num(d.year).lit(",\"month\":").num(d.month).lit(",\"day\":").num(d.day);
  w.lit("}");
}

void write_time(LineWriter& w, const TIM& t) {
  w.lit("{\"hour\":").num(t.hour).lit(",\"minute\":").num(t.minute);
  w.lit(",\"second\":").num(t.second).lit("}");
}

void write_body(LineWriter& w, const ChartBodies& bodies, int i) {
  const AS_INF& b = bodies[i];
  w.lit("{\"longitude\":").num(b.longitude).lit(",\"sign\":").num(b.sign);
  w.lit(",\"border_sign\":").num(b.border_sign).lit(",\"degree\":").num(b.degree);
  w.lit(",\"minute\":").num(b.minute).lit(",\"house\":").num(b.house);
  w.lit(",\"near_cusp\":").num(b.near_cusp).lit(",\"intercepted\":").num(b.intercepted);
  w.lit(",\"retrograde\":").num(b.retrograde).lit(",\"misc_flags\":").num(b.misc_flags);
  w.lit(",\"aspect_count\":").num(b.aspect_count).lit(",\"aspects\":[");
  bool first = true;
  for (const ASPECT_ENTRY& e : bodies.aspects(i)) {
    if (!first) w.lit(",");
    w.lit("{\"aspect\":").num(e.aspect).lit(",\"other\":").num(e.other);
    w.lit(",\"orb\":").num(e.orb).lit("}");
    first = false;
  }
  w.lit("]}");
}

void write_ext(LineWriter& w, const AS_INF_EXT& e) {
  w.lit("{\"dignity_flags\":").num(e.dignity_flags).lit(",\"dwad\":").num(e.dwad);
  w.lit(",\"dwad_ruler\":").num(e.dwad_ruler).lit(",\"dwad_ruler2\":").num(e.dwad_ruler2);
  w.lit(",\"navamsa\":").num(e.navamsa).lit(",\"navamsa_sign\":").num(e.navamsa_sign);
  w.lit(",\"decanate\":").num(e.decanate).lit(",\"decanate_ruler\":").num(e.decanate_ruler);
  w.lit(",\"decanate_ruler2\":").num(e.decanate_ruler2).lit("}");
}

void write_summary(LineWriter& w, const CHART_SUMMARY& s) {
  w.lit("{\"hemisphere\":").array(s.hemisphere).lit(",\"polarity\":").array(s.polarity);
  w.lit(",\"elements\":").array(s.elements).lit(",\"qualities\":").array(s.qualities);
  w.lit(",\"house_kinds\":").array(s.house_kinds).lit(",\"house_groups\":").array(s.house_groups);
  w.lit(",\"per_sign\":").array(s.per_sign).lit(",\"per_house\":").array(s.per_house);
  w.lit(",\"oriental_planet\":").num(s.oriental_planet);
  w.lit(",\"per_aspect\":").array(s.per_aspect).lit("}");
}

// Keeps the boxes of one computation instead of showing them.
class CaptureBoxes {
 public:
  CaptureBoxes() : previous_(platform::set_message_sink(&sink_)) {}
  ~CaptureBoxes() { platform::set_message_sink(previous_); }
  CaptureBoxes(const CaptureBoxes&) = delete;
  CaptureBoxes& operator=(const CaptureBoxes&) = delete;
  const std::vector<platform::Message>& messages() const { return sink_.messages; }

 private:
  platform::RecordingSink sink_;
  platform::MessageSink* previous_;
};

}  // namespace

bool parse_chart_request(const json& in, const ChartDefaults& defaults, ChartRequest& request,
                         std::string& error) {
  try {
    if (!in.is_object()) bad("the input", "must be a JSON object");
    ChartRequest r;
    const json& date = require_object(in, "", "birth_date");
    r.birth.birth_date.year = i16(field(date, "birth_date.", "year", 1585, 2100));
    r.birth.birth_date.month = i16(field(date, "birth_date.", "month", 1, 12));
    r.birth.birth_date.day = i16(field(date, "birth_date.", "day", 1, 31));
    if (BAD_DATE(&r.birth.birth_date) != 0) bad("birth_date", "is not a date of the calendar");
    r.birth.birth_time = time_of(require_object(in, "", "birth_time"), "birth_time.");
    r.birth.zone_hours = i16(field(in, "", "zone_hours", -14, 14));
    r.birth.zone_minutes = i16(optional_field(in, "", "zone_minutes", 0, 59, 0));
    r.birth.latitude = coordinate(in, "latitude", 90, "NS");
    r.birth.longitude = coordinate(in, "longitude", 180, "EW");
    r.house_system = optional_field(in, "", "house_system", 0, 6, defaults.house_system);
    r.flags = static_cast<std::uint16_t>(optional_field(in, "", "flags", 0, 65535, defaults.flags));
    if (const json* rect = find(in, "rectification")) {
      if (!rect->is_object()) bad("rectification", "must be an object");
      r.rect = rectification_of(*rect);
    }
    if (r.rect.time_known == 0) r.flags |= kOptNoBirthTime;
    request = std::move(r);
    return true;
  } catch (const BadField& e) {
    error = e.message;
    return false;
  }
}

void compute_natal_chart(const ChartRequest& request, ChartResult& result, bool capture) {
  result.chart.clear();
  result.birth = request.birth;
  result.rect = request.rect;
  result.flags = request.flags;
  result.house_system = request.house_system;
  result.messages.clear();
  ChartBlock job;
  job.block_flags = kBlockNatal;
  job.rect = &result.rect;
  if (!capture) {
    result.status = calculate_chart(result.chart, result.chart.bodies, result.birth, result.flags,
                                    result.house_system, job);
    return;
  }
  CaptureBoxes boxes;
  result.status = calculate_chart(result.chart, result.chart.bodies, result.birth, result.flags,
                                  result.house_system, job);
  for (const platform::Message& m : boxes.messages())
    if (m.text != result.status.message) result.messages.push_back(m.caption + ": " + m.text);
  if (result.status.error != 0 && result.status.message.empty() && !boxes.messages().empty())
    result.status.message = boxes.messages().back().text;
}

json error_json(int code, const std::string& message) {
  return json{{"error", json{{"code", code}, {"message", message}}}};
}

std::string chart_result_line(const ChartResult& r) {
  LineWriter w;
  w.lit("{\"bodies\":[");
  for (int i = 0; i < kBodyCount; ++i) {
    if (i != 0) w.lit(",");
    write_body(w, r.chart.bodies, i);
  }
  w.lit("],\"cusps\":").array(r.chart.cusps);
  w.lit(",\"intercepted\":").array(r.chart.intercepted);
  if (r.flags & kOptExtendedInfo) {
    w.lit(",\"ext\":[");
    for (std::size_t i = 0; i < r.chart.ext.size(); ++i) {
      if (i != 0) w.lit(",");
      write_ext(w, r.chart.ext[i]);
    }
    w.lit("]");
  }
  if (r.flags & kOptSummary) write_summary(w.lit(",\"summary\":"), r.chart.summary);
  write_date(w.lit(",\"noon_date\":"), r.birth.noon_date);
  write_time(w.lit(",\"gmt_time\":"), r.birth.gmt_time);
  write_time(w.lit(",\"sidereal_time\":"), r.birth.sidereal_time);
  w.lit(",\"hours_after_noon\":").num(r.birth.hours_after_noon);
  if (!r.messages.empty()) {
    w.lit(",\"messages\":[");
    for (std::size_t i = 0; i < r.messages.size(); ++i) {
      if (i != 0) w.lit(",");
      w.text(r.messages[i]);
    }
    w.lit("]");
  }
  if (r.status.error == 0)
    w.lit(",\"error\":null}");
  else
    w.lit(",\"error\":{\"code\":").num(r.status.error).lit(",\"message\":").text(r.status.message)
        .lit("}}");
  return w.take();
}

nlohmann::ordered_json chart_result_json(const ChartResult& r) {
  return ordered_json::parse(chart_result_line(r));
}

std::string handle_chart_json_line(std::string_view line, const ChartDefaults& defaults) {
  try {
    json input;
    try {
      input = json::parse(line.begin(), line.end());
    } catch (const json::parse_error& e) {
      return error_json(kErrorBadInput, std::string("not a JSON object: ") + e.what())
          .dump(-1, ' ', false, json::error_handler_t::replace);
    }
    ChartRequest request;
    std::string error;
    if (!parse_chart_request(input, defaults, request, error))
      return error_json(kErrorBadInput, error).dump(-1, ' ', false, json::error_handler_t::replace);
    ChartResult result;
    compute_natal_chart(request, result, true);
    return chart_result_line(result);
  } catch (const std::exception& e) {
    return error_json(kErrorBadInput, e.what())
        .dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

}  // namespace velmo::chart
