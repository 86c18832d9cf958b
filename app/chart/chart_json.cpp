// Natal chart requests and results as JSON.
#include "app/chart/chart_json.h"

#include <cctype>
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

[[noreturn]] void bad(const std::string& path, const char* what) { throw BadField{path + " " + what}; }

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

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

DEG_MIN coordinate(const json& root, const char* key, int max_degrees, const char* letters) {
  const std::string prefix = std::string(key) + ".";
  const json& obj = require_object(root, "", key);
  DEG_MIN d;
  d.degrees = i16(field(obj, prefix, "degrees", 0, max_degrees));
  d.minutes = i16(field(obj, prefix, "minutes", 0, 59));
  if (d.degrees == max_degrees && d.minutes != 0)
    bad(prefix + "minutes", ("must be 0 at " + std::to_string(max_degrees) + " degrees").c_str());
  const json& dir = require(obj, prefix, "direction");
  const std::string message = std::string("must be \"") + letters[0] + "\" or \"" + letters[1] + "\"";
  if (!dir.is_string()) bad(prefix + "direction", message.c_str());
  const std::string& s = dir.get_ref<const std::string&>();
  const char c = s.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))) : 0;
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
  r.angle_longitude = i16(optional_field(obj, p, "angle_longitude", 0, 21599,
                                         r.angle_sign * 1800 + r.angle_degrees * 60 + r.angle_minutes));
  r.reserved = i16(optional_field(obj, p, "reserved", -32768, 32767, 0));
  if (r.time_known == 0 && r.method == 4 && known_angle_number(r) == 0)
    bad(p + "angle_index", "must name an angle (1..16) for \"Use Known Angle\"");
  return r;
}

ordered_json date_json(const DATES& d) {
  return ordered_json{{"year", d.year}, {"month", d.month}, {"day", d.day}};
}

ordered_json time_json(const TIM& t) {
  return ordered_json{{"hour", t.hour}, {"minute", t.minute}, {"second", t.second}};
}

template <typename Array>
ordered_json array_json(const Array& a) {
  ordered_json out = ordered_json::array();
  for (auto v : a) out.push_back(v);
  return out;
}

ordered_json body_json(const ChartBodies& bodies, int i) {
  const AS_INF& b = bodies[i];
  ordered_json aspects = ordered_json::array();
  for (const ASPECT_ENTRY& e : bodies.aspects(i))
    aspects.push_back(ordered_json{{"aspect", e.aspect}, {"other", e.other}, {"orb", e.orb}});
  return ordered_json{{"longitude", b.longitude},     {"sign", b.sign},
                      {"border_sign", b.border_sign}, {"degree", b.degree},
                      {"minute", b.minute},           {"house", b.house},
                      {"near_cusp", b.near_cusp},     {"intercepted", b.intercepted},
                      {"retrograde", b.retrograde},   {"misc_flags", b.misc_flags},
                      {"aspect_count", b.aspect_count}, {"aspects", std::move(aspects)}};
}

ordered_json ext_json(const AS_INF_EXT& e) {
  return ordered_json{{"dignity_flags", e.dignity_flags}, {"dwad", e.dwad},
                      {"dwad_ruler", e.dwad_ruler},       {"dwad_ruler2", e.dwad_ruler2},
                      {"navamsa", e.navamsa},             {"navamsa_sign", e.navamsa_sign},
                      {"decanate", e.decanate},           {"decanate_ruler", e.decanate_ruler},
                      {"decanate_ruler2", e.decanate_ruler2}};
}

ordered_json summary_json(const CHART_SUMMARY& s) {
  return ordered_json{{"hemisphere", array_json(s.hemisphere)},
                      {"polarity", array_json(s.polarity)},
                      {"elements", array_json(s.elements)},
                      {"qualities", array_json(s.qualities)},
                      {"house_kinds", array_json(s.house_kinds)},
                      {"house_groups", array_json(s.house_groups)},
                      {"per_sign", array_json(s.per_sign)},
                      {"per_house", array_json(s.per_house)},
                      {"oriental_planet", s.oriental_planet},
                      {"per_aspect", array_json(s.per_aspect)}};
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

std::string dump_line(const ordered_json& j) {
  return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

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

nlohmann::ordered_json chart_result_json(const ChartResult& r) {
  ordered_json out;
  ordered_json bodies = ordered_json::array();
  for (int i = 0; i < kBodyCount; ++i) bodies.push_back(body_json(r.chart.bodies, i));
  out["bodies"] = std::move(bodies);
  out["cusps"] = array_json(r.chart.cusps);
  out["intercepted"] = array_json(r.chart.intercepted);
  if (r.flags & kOptExtendedInfo) {
    ordered_json ext = ordered_json::array();
    for (const AS_INF_EXT& e : r.chart.ext) ext.push_back(ext_json(e));
    out["ext"] = std::move(ext);
  }
  if (r.flags & kOptSummary) out["summary"] = summary_json(r.chart.summary);
  out["noon_date"] = date_json(r.birth.noon_date);
  out["gmt_time"] = time_json(r.birth.gmt_time);
  out["sidereal_time"] = time_json(r.birth.sidereal_time);
  out["hours_after_noon"] = r.birth.hours_after_noon;
  if (!r.messages.empty()) out["messages"] = r.messages;
  if (r.status.error == 0)
    out["error"] = nullptr;
  else
    out["error"] = ordered_json{{"code", r.status.error}, {"message", r.status.message}};
  return out;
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
    return dump_line(chart_result_json(result));
  } catch (const std::exception& e) {
    return error_json(kErrorBadInput, e.what()).dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

}  // namespace velmo::chart
