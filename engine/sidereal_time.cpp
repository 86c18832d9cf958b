// Obliquity of the ecliptic, local sidereal time (the pocket-calculator method: a year constant
// from a quadratic in the centuries since 1900 plus 0.0657098 hours a day), and the chart angles
// that follow from them: RAMC, Medium Coeli and Ascendant.
#include <cmath>
#include <cstdlib>

#include "engine/checked_convert.h"
#include "engine/engine_math.h"
#include "engine/engine_state.h"
#include "engine/sidereal.h"
#include "engine/time_carry.h"
#include "engine/velmengn.h"

namespace velmo::engine {

double greenwich_sidereal_0h(const DATES& date) {
  DATES january1{1, 1, date.year};
  double d1 = BASE_JULIAN_DATE(&january1);
  DATES copy = date;
  double d = BASE_JULIAN_DATE(&copy);
  double t = d1 / 36525;
  double r0 = 0.00002581 * t * t + 0.051262 * t + 6.6460656;
  // Whole days of 24 sidereal hours drop out in the end; real division keeps the terms small.
  double k = (t - (date.year - 1900) / 100.0) * 2400;
  double b = 24 - k - r0;
  return (d - d1) * 0.0657098 - b;
}

double hours_into_day(double hours) {
  double r = std::fmod(hours, 24.0);
  if (r < 0) r += 24;
  return r;
}

TIM longitude_as_time(const DEG_MIN& longitude) {
  // Minutes of time, in 32-bit reals as the system has always computed them, so that whole
  // seconds come out the same.
  float t = static_cast<float>(longitude.degrees) * 4.0f +
            static_cast<float>(longitude.minutes) * 4.0f / 60.0f;
  float hours = std::trunc(t / 60.0f);
  float seconds = (t - hours * 60.0f) * 60.0f;
  TIM lt;
  lt.hour = clamp16(trunc_to_wide(hours));
  lt.minute = clamp16(trunc_to_wide(seconds / 60.0f));
  lt.second = static_cast<int16_t>(trunc_to_wide(seconds) % 60);
  return lt;
}

namespace {

// The Medium Coeli of a RAMC whose whole degrees are `ramc_degrees`.
int ramc_medium_coeli(double ramc, int ramc_degrees) {
  const EngineState& s = engine_state();
  int mc = DIV_2_MINUTES(eng_tan(ramc), s.cos_obliquity);
  // Put the MC in the same half of the circle as the RAMC.
  int diff = std::abs(mc / 60 - ramc_degrees);
  if (diff > 150 && diff < 210) mc += 10800;
  return wrap_minutes(mc);
}

// The Ascendant of ramc_rad at tan_latitude.
int ramc_ascendant() {
  const EngineState& s = engine_state();
  double sin_ramc = eng_sin(s.ramc_rad) * s.cos_obliquity;
  double d = sin_ramc + s.tan_latitude * s.sin_obliquity;
  if (d == 0 && sin_ramc == 0) return 5400;
  // A direction within 0.01' below the full circle comes out as 21600; keep it in one circle.
  return wrap_minutes(DIV_2_MINUTES(eng_cos(s.ramc_rad), -d));
}

// Whether the ecliptic point at `longitude` (minutes) lies in the eastern half of the sky for
// ramc_rad: its hour angle is between -180° and 0°.
bool rises(int longitude) {
  const EngineState& s = engine_state();
  const double lambda = longitude * kPi / 10800;
  const double right_ascension =
      std::atan2(std::sin(lambda) * s.cos_obliquity, std::cos(lambda));
  return std::sin(s.ramc_rad - right_ascension) < 0;
}

}  // namespace

}  // namespace velmo::engine

using namespace velmo::engine;

extern "C" void SETUP_OBLIQUITY(JULIAN* julian) {
  double t = static_cast<double>(julian->item[2]);
  double eps = 23.45229444 - ((-0.00181 * t + 0.0059) * t + 46.845) * t / 3600;
  EngineState& s = engine_state();
  s.obliquity_deg = eps;
  double r = eps * kPi / 180;
  s.sin_obliquity = eng_sin(r);
  s.cos_obliquity = eng_cos(r);
  s.tan_obliquity = eng_tan(r);
}

extern "C" void SIDEREAL_TIME(DATES* noon_date, int16_t hours, int16_t minutes, DEG_MIN* longitude,
                              TIM* sidereal, char hemisphere) {
  double gst = hours_into_day(greenwich_sidereal_0h(*noon_date) +
                              kSiderealRate * (hours + 12 + minutes / 60.0));
  double whole = std::trunc(gst);
  long long secs = trunc_to_wide((gst - whole) * 3600);
  long long hour = trunc_to_wide(whole), minute = secs / 60, second = secs % 60;

  TIM lt = longitude_as_time(*longitude);
  if (longitude->direction == 'E' || longitude->direction == 'e') {
    hour += lt.hour;
    minute += lt.minute;
    second += lt.second;
  } else {
    hour -= lt.hour;
    minute -= lt.minute;
    second -= lt.second;
  }
  store_time(sidereal, hour, minute, second);
  if (hemisphere == 'S' || hemisphere == 's')
    store_time(sidereal, sidereal->hour + 12LL, sidereal->minute, sidereal->second);
}

extern "C" void SIDEREAL_2_ANGULAR(TIM* sidereal, int16_t* degrees, int16_t* minutes,
                                   int16_t* remainder) {
  int r = (sidereal->minute % 4) * 60 + sidereal->second;
  *degrees = static_cast<int16_t>(15 * sidereal->hour + sidereal->minute / 4);
  *minutes = static_cast<int16_t>(r / 4);
  *remainder = static_cast<int16_t>(r % 4);
}

extern "C" int16_t COMP_MED_COELI(TIM* sidereal) {
  int16_t degrees, minutes, remainder;
  SIDEREAL_2_ANGULAR(sidereal, &degrees, &minutes, &remainder);
  EngineState& s = engine_state();
  double ramc = DEGREES_2_RADS(degrees, minutes) + (remainder / 3600.0) * kPi / 180;
  if (ramc > kTwoPi) ramc -= kTwoPi;
  s.ramc_rad = ramc;
  return static_cast<int16_t>(ramc_medium_coeli(ramc, degrees));
}

extern "C" int16_t CALC_ASCENDANT(DEG_MIN* latitude) {
  EngineState& s = engine_state();
  const double phi = DEGREES_2_RADS(latitude->degrees, latitude->minutes);
  s.tan_latitude = eng_tan(phi);
  int asc = ramc_ascendant();
  // Beyond the polar circle the formula's point can be where the ecliptic sets, in the west;
  // the Ascendant is the point that rises. (Nearer the equator the formula always gives it.)
  if (phi * 180 / kPi > 90 - s.obliquity_deg && !rises(asc)) asc = wrap_minutes(asc + 10800);
  return static_cast<int16_t>(asc);
}

extern "C" TIM* RIGHT_ASC_RADS_TO_SID_TIME(double ra, TIM* sidereal) {
  double hours = ra * 57.29577951308232 / 15;
  double hour = std::floor(hours);
  double rest = (hours - hour) * 60;
  double minute = std::floor(rest);
  double second = std::trunc((rest - minute) * 60);
  sidereal->hour = clamp16(trunc_to_wide(hour));
  sidereal->minute = clamp16(trunc_to_wide(minute));
  sidereal->second = clamp16(trunc_to_wide(second));
  return sidereal;
}
