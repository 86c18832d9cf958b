// The chart calculation over the engine. The engine keeps state between calls (obliquity, RAMC,
// the latitude's tangent, the cusp table), so the order of the calls below is binding.
#include "app/chart/chart_calc.h"

#include <cfenv>

#include "app/chart/aspects.h"
#include "app/chart/body_fields.h"
#include "app/chart/chart_summary.h"
#include "app/chart/house_systems.h"
#include "app/chart/rectification.h"
#include "engine/velmengn.h"
#include "platform/message_sink.h"

namespace velmo::chart {
namespace {

constexpr int kHouseSystems = 7;

// A floating-point fault noticed between engine steps; unwinds to the recovery point.
struct FloatingPointFault {
  std::string text;
};

// The exceptions that the old floating-point unit trapped (the others were masked): an invalid
// operation, a division by zero or an overflow means the step produced no usable number.
void check_floating_point() {
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  if (!raised) return;
  const int subcode = (raised & FE_INVALID) ? 0x81 : (raised & FE_DIVBYZERO) ? 0x83 : 0x84;
  std::string text = floating_point_fault(subcode);
  _FPRESET();
  throw FloatingPointFault{std::move(text)};
}

bool southern(char direction) {
  return direction == 'S' || direction == 's';
}

std::int16_t reduce(int v) {
  if (v < 0)
    v += 21600;
  else if (v >= 21600)
    v -= 21600;
  return static_cast<std::int16_t>(v);
}

std::int16_t hemisphere_flip(int v, char direction) {
  return southern(direction) ? reduce(v + 10800) : static_cast<std::int16_t>(v);
}

bool above_thirty_degrees(const DEG_MIN& latitude) {
  return latitude.degrees > 30 || (latitude.degrees == 30 && latitude.minutes > 0);
}

void house_table(int system, AS_INF& asc, AS_INF& mc, const DEG_MIN& latitude) {
  run_house_system(system, &asc.longitude, &mc.longitude, latitude);
}

void compute(CHART_DATA& chart, ChartBodies& bodies, BIRTH_REC& birth, std::uint16_t flags,
             int house_system, ChartBlock& job) {
  bodies.clear();
  RECT_REC fallback_rect;
  fallback_rect.time = {12, 0, 0};
  RECT_REC& rect = job.rect ? *job.rect : fallback_rect;
  const bool no_time = flags & kOptNoBirthTime;
  const int method = no_time ? rect.method : -1;
  const char direction = birth.latitude.direction;
  JULIAN julian{};

  // Known angle: solve the birth time that puts the chosen angle at its longitude.
  if (method == kUseKnownAngle) {
    const int angle = known_angle_number(rect);
    if (angle != 0) {
      birth.hours_after_noon = NOON_DATE(&birth.birth_date, &birth.noon_date, &birth.gmt_time,
                                         &rect.time, birth.zone_hours, birth.zone_minutes);
      JULIAN_CALC(&birth.noon_date, birth.hours_after_noon, birth.gmt_time.minute, &julian);
      SETUP_OBLIQUITY(&julian);
      // The solved time belongs to the birth date itself, as the clock time applied below.
      HS_MIN_TO_TIM(&birth.birth_date, &rect.time, &birth.longitude, &birth.latitude,
                    rect.angle_longitude, static_cast<std::int16_t>(house_system),
                    static_cast<std::int16_t>(angle), birth.zone_hours, birth.zone_minutes);
      check_floating_point();
    }
  }
  TIM local = no_time ? rect.time : birth.birth_time;

  const std::int16_t kept_minute = birth.gmt_time.minute;
  birth.hours_after_noon = NOON_DATE(&birth.birth_date, &birth.noon_date, &birth.gmt_time, &local,
                                     birth.zone_hours, birth.zone_minutes);
  JULIAN_CALC(&birth.noon_date, birth.hours_after_noon, birth.gmt_time.minute, &julian);
  if (!(job.block_flags & kBlockKeepSidereal)) {
    const bool use_kept =
        (job.block_flags & kBlockSession20) && !(job.block_flags & kBlockNewMinute);
    SIDEREAL_TIME(&birth.noon_date, birth.hours_after_noon,
                  use_kept ? kept_minute : birth.gmt_time.minute, &birth.longitude,
                  &birth.sidereal_time, direction);
  }
  SETUP_OBLIQUITY(&julian);
  check_floating_point();

  if ((flags & kOptVertex) && above_thirty_degrees(birth.latitude)) {
    TIM shifted = birth.sidereal_time;
    DEG_MIN co_latitude = birth.latitude;
    co_latitude.degrees = static_cast<std::int16_t>(90 - birth.latitude.degrees);
    if (birth.latitude.minutes != 0) {
      co_latitude.degrees = static_cast<std::int16_t>(co_latitude.degrees - 1);
      co_latitude.minutes = static_cast<std::int16_t>(60 - birth.latitude.minutes);
    }
    shifted.hour =
        static_cast<std::int16_t>(shifted.hour > 11 ? shifted.hour - 12 : shifted.hour + 12);
    COMP_MED_COELI(&shifted);
    bodies[kVertex].longitude = hemisphere_flip(CALC_ASCENDANT(&co_latitude), direction);
    COMP_MED_COELI(&birth.sidereal_time);
    DEG_MIN equator{0, 0, 'N'};
    bodies[kEastPoint].longitude = hemisphere_flip(CALC_ASCENDANT(&equator), direction);
    check_floating_point();
  }

  // The angles of the birth; these two calls also set the state the house tables read.
  const std::int16_t mc = COMP_MED_COELI(&birth.sidereal_time);
  bodies[kMediumCoeli].longitude = mc;
  bodies[kImmumCoeli].longitude = hemisphere_flip(reduce(mc + 10800), direction);
  bodies[kAscendant].longitude = CALC_ASCENDANT(&birth.latitude);
  check_floating_point();

  if (flags & kOptHouses) {
    house_table(house_system, bodies[kAscendant], bodies[kMediumCoeli], birth.latitude);
  } else {
    bodies[kAscendant].longitude = hemisphere_flip(bodies[kAscendant].longitude, direction);
    bodies[kMediumCoeli].longitude = hemisphere_flip(bodies[kMediumCoeli].longitude, direction);
  }
  check_floating_point();

  bodies[kSun].longitude = SUN_MINUTES(&julian);
  check_floating_point();

  // Solar and flat charts: equal houses from the Sun or from 0 Aries. The Sun is a position, not
  // an angle of the southern sky, so the starting point is not flipped for southern latitudes.
  if (method == kSolarChart || method == kFlatChart) {
    std::int16_t start =
        method == kSolarChart ? bodies[kSun].longitude : static_cast<std::int16_t>(0);
    std::int16_t mc_unused = bodies[kMediumCoeli].longitude;
    EQUAL_HOUSE_TABLE(&start, &mc_unused, 'N');
    CuspTable equal{};
    GET_HOUSE_CUSPS(equal.data());
    bodies[kAscendant].longitude = start;
    bodies[kMediumCoeli].longitude = equal[10];
    bodies[kImmumCoeli].longitude = equal[4];
    check_floating_point();
  }

  const int year = birth.noon_date.year;
  if (flags & kOptHouses) {
    GET_HOUSE_CUSPS(chart.cusps.data());
    chart.intercepted = intercepted_signs(chart.cusps, house_system);
    if (flags & kOptSidereal)
      for (auto& c : chart.cusps) c = to_sidereal(c, year);
  } else {
    chart.intercepted = {};  // no table, so no sign is intercepted
  }

  bodies[kMoon].longitude = MOON_MINUTES(&julian, &bodies[kNorthNode].longitude);
  check_floating_point();
  for (int p = kMercury; p <= kPluto; ++p) {
    bodies[p].longitude =
        PLANET_MINUTES(static_cast<std::int16_t>(p), &julian, &bodies[p].retrograde);
    check_floating_point();
  }
  bodies[kSouthNode].longitude = reduce(bodies[kNorthNode].longitude + 10800);
  // Also for a rectified chart: its own Ascendant (solved, trial, or the solar or flat chart's
  // starting point) with its Sun and Moon.
  bodies[kPartOfFortune].longitude = static_cast<std::int16_t>(part_of_fortune(
        bodies[kAscendant].longitude, bodies[kMoon].longitude, bodies[kSun].longitude));

  for (int i = 0; i < kBodyCount; ++i)
    set_body_fields(bodies[i], flags, year, chart.cusps, chart.intercepted);

  if (flags & kOptAspects) find_aspects(bodies, bodies, chart.cusps, flags, Pairing::kWithinChart);
  if (flags & kOptExtendedInfo) {
    DO_EXTENDED_MISC_CALC(bodies.data(), chart.ext.data());
    check_floating_point();
  }
  if (flags & kOptSummary) {
    CHART_SUMMARY& target = &bodies == &chart.second_bodies ? chart.second_summary : chart.summary;
    target = summarize_chart(bodies, flags & kOptHouses);
  }
  if (!(flags & kOptHouses)) chart.cusps[1] = kNoHousesMarker;
}

// One person's bodies in the other person's houses, then with bit 6 the aspects of `listed`
// against `other`.
void cross_place(CHART_DATA& chart, ChartBodies& listed, ChartBodies& other, std::uint16_t flags) {
  if (!(flags & kOptNoBirthTime)) {
    const int last = (flags & kOptVertex) ? kEastPoint : kPartOfFortune;
    for (int i = 0; i <= last; ++i) place_in_houses(other[i], chart.cusps);
  }
  if (flags & kOptAspects)
    find_aspects(listed, other, chart.cusps,
                 static_cast<std::uint16_t>(flags & (kOptVertex | kOptNoBirthTime)),
                 Pairing::kBetweenCharts);
}

}  // namespace

int& chart_last_error() {
  static int error = 0;
  return error;
}

int part_of_fortune(int ascendant, int moon, int sun) {
  std::int32_t v = static_cast<std::int32_t>(ascendant) + moon - sun;
  if (v < 0) v += 21600;
  return static_cast<int>(v % 21600);
}

int known_angle_number(const RECT_REC& rect) {
  return rect.angle_index >= 1 && rect.angle_index <= 16 ? rect.angle_index : 0;
}

std::string floating_point_fault(int subcode) {
  static constexpr const char* kNames[12] = {
      "Invalid",   "Denormal",       "Divide By Zero",         "Overflow",
      "Underflow", "Inexact",        "UnEmulated Instruction", "Negative Square Root",
      "",          "Stack Overflow", "Stack Underflow",        ""};
  if (subcode < 0x81 || subcode > 0x8C) return {};
  std::string text = platform::format("Error: %s--Call Technical Support and Report this Error!!",
                                      kNames[subcode - 0x81]);
  platform::alert_box("Math Error!!", "%s", text.c_str());
  return text;
}

ChartStatus calculate_chart(CHART_DATA& chart, ChartBodies& bodies, BIRTH_REC& birth,
                            std::uint16_t flags, int house_system, ChartBlock& job) {
  if (house_system < 0 || house_system >= kHouseSystems) house_system = kEqualHouse;
  ChartStatus status;
  // The recovery point: the engine's math errors and the floating-point faults unwind to here.
  int recovery_point = 0;
  INITFP(&recovery_point);
  engine::take_data_fault();
  try {
    compute(chart, bodies, birth, flags, house_system, job);
    // A data file the engine could not read leaves zero positions behind its message box: the
    // chart is abandoned like one that met a math error.
    if (const int fault = engine::take_data_fault()) status = {fault, {}};
  } catch (const engine::MathAbort& abort) {
    status = {kErrorMath, abort.text()};
  } catch (const FloatingPointFault& fault) {
    status = {kErrorMath, fault.text};
  }
  KILLFP();
  chart_last_error() = status.error;
  return status;
}

ChartStatus calculate_two_charts(CHART_DATA& chart, BIRTH_REC& first, BIRTH_REC& second,
                                 std::uint16_t flags, int house_system, const ChartBlock& job) {
  flags &= 0xFFE5;
  ChartBlock first_job = job;
  ChartStatus status = calculate_chart(chart, chart.bodies, first, flags, house_system, first_job);
  if (status.error == kErrorOutOfMemory) return status;

  const CuspTable kept = chart.cusps;
  ChartBlock second_job = job;
  second_job.rect = job.second_rect;
  ChartStatus second_status =
      calculate_chart(chart, chart.second_bodies, second, flags, house_system, second_job);
  if (status.error == 0) status = second_status;
  chart.second_cusps = chart.cusps;
  chart.cusps = kept;
  if (second_status.error == kErrorOutOfMemory) return status;

  if (flags & kOptSummary) {
    chart.summary = summarize_chart(chart.bodies, flags & kOptHouses);
    chart.second_summary = summarize_chart(chart.second_bodies, flags & kOptHouses);
  }
  cross_place(chart, chart.bodies, chart.second_bodies, flags);
  chart.cusps = chart.second_cusps;
  cross_place(chart, chart.second_bodies, chart.bodies, flags);
  chart.cusps = kept;
  chart_last_error() = status.error;
  return status;
}

}  // namespace velmo::chart
