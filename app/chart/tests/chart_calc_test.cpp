// The chart calculation end to end over the engine: every angle, cusp and body against direct
// engine calls made in the binding order, the hemisphere flips, Vertex and East Point, sidereal
// charts, rectified charts, math errors, and the two-person calculation.
#include "app/chart/chart_calc.h"

#include <gtest/gtest.h>

#include "app/chart/aspects.h"
#include "app/chart/body_fields.h"
#include "app/chart/chart_summary.h"
#include "engine/velmengn.h"
#include "platform/directories.h"
#include "platform/test_support/test_environment.h"

namespace velmo::chart {
namespace {

// Calculates charts through calculate_chart and checks them against direct(), which makes the
// engine calls by hand, or against a second chart whose result must agree. The engine keeps values
// between calls: CALC_ASCENDANT takes only a latitude and GET_HOUSE_CUSPS only a target, so both
// depend on the calls made before them and their order matters. The calculation also writes to the
// birth record, and in some cases to the rectification record, so tests build a new birth record
// for each run. Aspect settings, the data directory and the message recorder are shared by the
// whole process and are set or cleared where a test relies on them.
constexpr std::uint16_t kHouses = kOptHouses;

struct Place {
  const char* name;
  DEG_MIN latitude;
  DEG_MIN longitude;
  // Hours are positive west of Greenwich: 5 for New York, -10 for Sydney.
  int zone_hours, zone_minutes;
};

const Place kNewYork{"New York", {40, 43, 'N'}, {73, 59, 'W'}, 5, 0};
const Place kSydney{"Sydney", {33, 52, 'S'}, {151, 13, 'E'}, -10, 0};
const Place kLondon{"London", {51, 30, 'N'}, {0, 7, 'W'}, 0, 0};
const Place kBuenosAires{"Buenos Aires", {34, 36, 'S'}, {58, 22, 'W'}, 3, 0};
const Place kDelhi{"Delhi", {28, 37, 'N'}, {77, 13, 'E'}, -5, 30};

// Returns a new record each time, because a calculation stores the noon date, Greenwich time and
// sidereal time in the record it is given.
BIRTH_REC birth_at(const Place& p, DATES date = {1, 15, 1990}, TIM time = {10, 30, 0}) {
  BIRTH_REC b;
  b.latitude = p.latitude;
  b.longitude = p.longitude;
  b.birth_date = date;
  b.birth_time = time;
  b.zone_hours = static_cast<std::int16_t>(p.zone_hours);
  b.zone_minutes = static_cast<std::int16_t>(p.zone_minutes);
  return b;
}

bool south(const DEG_MIN& lat) {
  return lat.direction == 'S';
}
// Southern latitudes turn the point by half a circle: 1000 becomes 11800, and 15000 becomes 25800,
// which to_circle brings back to 4200.
int flip(int v, const DEG_MIN& lat) {
  return south(lat) ? to_circle(v + 10800) : v;
}

// What the engine gives for a birth when driven call by call.
struct Direct {
  DATES noon{};
  TIM gmt{};
  TIM sidereal{};
  int hours_after_noon = 0;
  int asc = 0, mc = 0, ic = 0, vertex = 0, east_point = 0;
  CuspTable cusps{};
  std::array<int, kBodyCount> lon{};
  std::array<int, kBodyCount> retrograde{};
};

// The numbers have to mean the same systems as in calculate_chart; anything above 5 goes to
// Morinus. The angles go in by pointer and direct() reads them back afterwards, so a routine may
// replace them.
void direct_houses(int system, std::int16_t* asc, std::int16_t* mc, const DEG_MIN& lat) {
  switch (system) {
    case 0:
      EQUAL_HOUSE_TABLE(asc, mc, lat.direction);
      break;
    case 1:
      KOCH_HOUSE_TABLE(asc, mc, lat.direction);
      break;
    case 2:
      PLACIDUS_HOUSE_TABLE(asc, mc, lat.direction);
      break;
    case 3:
      M_HOUSE(asc, mc, lat.direction);
      break;
    case 4:
      DO_COMPANUS_HOUSES(asc, mc, lat.degrees, lat.minutes, lat.direction);
      break;
    case 5:
      DO_REGIOMONT_HOUSES(asc, mc, lat.direction);
      break;
    default:
      DO_MORINUS_HOUSES(asc, mc, lat.direction);
      break;
  }
}

// Takes the record by value, since the engine calls receive pointers into it and the caller's copy
// must not change.
Direct direct(BIRTH_REC b, int system, bool vertex) {
  Direct d;
  TIM local = b.birth_time;
  // The result is whole hours since noon at Greenwich, with the minutes kept apart in d.gmt. For
  // 10:30 in New York, zone 5, Greenwich time is 15:30, so this gives 3 and the minute is 30.
  d.hours_after_noon =
      NOON_DATE(&b.birth_date, &d.noon, &d.gmt, &local, b.zone_hours, b.zone_minutes);
  JULIAN j{};
  JULIAN_CALC(&d.noon, static_cast<std::int16_t>(d.hours_after_noon), d.gmt.minute, &j);
  SIDEREAL_TIME(&d.noon, static_cast<std::int16_t>(d.hours_after_noon), d.gmt.minute, &b.longitude,
                &d.sidereal, b.latitude.direction);
  SETUP_OBLIQUITY(&j);
  if (vertex) {
    // The Vertex is found as an Ascendant for the sidereal time twelve hours away, so 15 h becomes
    // 3 h and 3 h becomes 15 h, which keeps the hour within 0 to 23.
    TIM shifted = d.sidereal;
    shifted.hour =
        static_cast<std::int16_t>(shifted.hour > 11 ? shifted.hour - 12 : shifted.hour + 12);
    // The latitude is replaced by its complement to 90 degrees. For 40 43' the degrees start at
    // 50, then the minutes borrow one, giving 49 17'. With zero minutes there is nothing to
    // borrow.
    DEG_MIN co{static_cast<std::int16_t>(90 - b.latitude.degrees), 0, b.latitude.direction};
    if (b.latitude.minutes) {
      co.degrees = static_cast<std::int16_t>(co.degrees - 1);
      co.minutes = static_cast<std::int16_t>(60 - b.latitude.minutes);
    }
    // Called for its effect on the engine: the CALC_ASCENDANT that follows works from the sidereal
    // time set here.
    COMP_MED_COELI(&shifted);
    d.vertex = flip(CALC_ASCENDANT(&co), b.latitude);
    // Puts the true sidereal time back before the East Point, which is the Ascendant for latitude
    // 0. The equator has no southern side, so the flip goes by the birth latitude.
    COMP_MED_COELI(&d.sidereal);
    DEG_MIN equator{0, 0, 'N'};
    d.east_point = flip(CALC_ASCENDANT(&equator), b.latitude);
  }
  // Needed again whether or not the Vertex block ran, so that the Ascendant below belongs to the
  // true sidereal time. The Immum Coeli is taken from this value before the house routine can
  // change mc, so it needs its own flip.
  std::int16_t mc = COMP_MED_COELI(&d.sidereal);
  d.ic = flip(to_circle(mc + 10800), b.latitude);
  std::int16_t asc = CALC_ASCENDANT(&b.latitude);
  direct_houses(system, &asc, &mc, b.latitude);
  d.asc = asc;
  d.mc = mc;
  // The cusps can be read only after a house routine has filled them.
  GET_HOUSE_CUSPS(d.cusps.data());
  d.lon[kSun] = SUN_MINUTES(&j);
  std::int16_t node = 0;
  // The same call delivers the North Node, so the node has no separate engine call.
  d.lon[kMoon] = MOON_MINUTES(&j, &node);
  d.lon[kNorthNode] = node;
  for (int p = kMercury; p <= kPluto; ++p) {
    std::int16_t r = 0;
    d.lon[static_cast<std::size_t>(p)] = PLANET_MINUTES(static_cast<std::int16_t>(p), &j, &r);
    d.retrograde[static_cast<std::size_t>(p)] = r;
  }
  return d;
}

class ChartCalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are one object for the whole process; without the reset, a change made by
    // another test would alter the aspects found here.
    aspect_settings() = default_aspect_settings();
    platform::directories().data = velmo::testing::build_data_directory();
  }
  // Each call writes into the same chart member, so a test that compares two runs copies the first
  // result before it makes the second.
  ChartStatus calc(BIRTH_REC& b, std::uint16_t flags, int system, RECT_REC* rect = nullptr) {
    ChartBlock job;
    job.block_flags = kBlockNatal;
    job.rect = rect;
    return calculate_chart(chart, chart.bodies, b, flags, system, job);
  }
  CHART_DATA chart;
};

struct CrossCase {
  Place place;
  int system;
  bool vertex;
};

class CrossCheck : public ChartCalcTest, public ::testing::WithParamInterface<CrossCase> {};

// Runs one place and house system through both routes. The fields derived from the longitudes are
// then recomputed from the chart's own values, so a wrong longitude and a wrong derived field fail
// separately.
TEST_P(CrossCheck, EveryPositionIsTheEnginesAndEveryFieldFollowsFromIt) {
  const auto& c = GetParam();
  BIRTH_REC b = birth_at(c.place);
  const std::uint16_t flags = kHouses | kOptAspects | kOptMiscInfo | (c.vertex ? kOptVertex : 0);
  ASSERT_EQ(calc(b, flags, c.system).error, 0);
  const DEG_MIN& lat = c.place.latitude;
  // The flag alone is not enough: the latitude must exceed 30 degrees. Delhi at 28 37' therefore
  // asks for the Vertex in the even systems and still expects 0.
  const bool vertex = c.vertex && (lat.degrees > 30 || (lat.degrees == 30 && lat.minutes > 0));
  const Direct d = direct(birth_at(c.place), c.system, vertex);
  const std::string where = std::string(c.place.name) + ", system " + std::to_string(c.system);

  EXPECT_EQ(b.noon_date.year, d.noon.year) << where;
  EXPECT_EQ(b.noon_date.month, d.noon.month) << where;
  EXPECT_EQ(b.noon_date.day, d.noon.day) << where;
  EXPECT_EQ(b.gmt_time.hour, d.gmt.hour) << where;
  EXPECT_EQ(b.gmt_time.minute, d.gmt.minute) << where;
  EXPECT_EQ(b.hours_after_noon, d.hours_after_noon) << where;
  EXPECT_EQ(b.sidereal_time.hour, d.sidereal.hour) << where;
  EXPECT_EQ(b.sidereal_time.minute, d.sidereal.minute) << where;
  EXPECT_EQ(b.sidereal_time.second, d.sidereal.second) << where;

  const auto& body = chart.bodies;
  EXPECT_EQ(body[kAscendant].longitude, d.asc) << where;
  EXPECT_EQ(body[kMediumCoeli].longitude, d.mc) << where;
  EXPECT_EQ(body[kImmumCoeli].longitude, d.ic) << where;
  for (int k = 0; k <= 12; ++k)
    EXPECT_EQ(chart.cusps[static_cast<std::size_t>(k)], d.cusps[static_cast<std::size_t>(k)])
        << where << " cusp " << k;
  // Entry 0 repeats the twelfth cusp, which closes the ring for house_of; without the copy a
  // stretch of the circle can belong to no house.
  EXPECT_EQ(chart.cusps[0], chart.cusps[12]) << where;
  for (int p : {kSun, kMoon, kNorthNode, kMercury, kVenus, kMars, kJupiter, kSaturn, kUranus,
                kNeptune, kPluto})
    EXPECT_EQ(body[p].longitude, d.lon[static_cast<std::size_t>(p)])
        << where << " " << body_name(p);
  for (int p = kMercury; p <= kPluto; ++p)
    EXPECT_EQ(body[p].retrograde, d.retrograde[static_cast<std::size_t>(p)]) << where;
  // The South Node has no engine value of its own and is placed opposite the North Node.
  EXPECT_EQ(body[kSouthNode].longitude, to_circle(d.lon[kNorthNode] + 10800)) << where;
  EXPECT_EQ(body[kPartOfFortune].longitude, part_of_fortune(d.asc, d.lon[kMoon], d.lon[kSun]))
      << where;
  EXPECT_EQ(body[kVertex].longitude, vertex ? d.vertex : 0) << where;
  EXPECT_EQ(body[kEastPoint].longitude, vertex ? d.east_point : 0) << where;
  if (vertex) {
    EXPECT_NE(d.vertex, d.east_point) << where;  // both really computed
  }

  const auto intercepted = intercepted_signs(chart.cusps, c.system);
  EXPECT_EQ(chart.intercepted, intercepted) << where;
  for (int i = 0; i < kBodyCount; ++i) {
    const AS_INF& x = body[i];
    // Worked through for 8130: 8130 / 1800 is sign 4, the remainder 930 gives 15 degrees, and 8130
    // % 60 gives 30 minutes.
    EXPECT_EQ(x.sign, x.longitude / 1800) << where << " body " << i;
    EXPECT_EQ(x.degree, x.longitude % 1800 / 60) << where << " body " << i;
    EXPECT_EQ(x.minute, x.longitude % 60) << where << " body " << i;
    EXPECT_EQ(x.house, house_of(x.longitude, chart.cusps)) << where << " body " << i;
    EXPECT_EQ(x.intercepted, intercepted[static_cast<std::size_t>(x.sign)])
        << where << " body " << i;
    EXPECT_EQ(x.misc_flags, misc_flags_of(x)) << where << " body " << i;
    // House 0 would mean that no house contained the body.
    EXPECT_GE(x.house, 1) << where << " body " << i;
  }
  // The Ascendant opens the first house in the systems whose first cusp is the Ascendant.
  if (c.system != 3 && c.system != 6) {
    EXPECT_EQ(body[kAscendant].house, 1) << where;
  }
}

// Five places times seven systems give 35 cases, with the Vertex requested in the even systems.
// The two extra rows reverse that choice once each way: system 2 without it and system 1 with it.
std::vector<CrossCase> cross_cases() {
  std::vector<CrossCase> out;
  for (const Place& p : {kNewYork, kSydney, kLondon, kBuenosAires, kDelhi})
    for (int system = 0; system < 7; ++system) out.push_back({p, system, system % 2 == 0});
  out.push_back({kSydney, 2, false});
  out.push_back({kNewYork, 1, true});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Places, CrossCheck, ::testing::ValuesIn(cross_cases()));

struct VertexCase {
  std::int16_t degrees, minutes;
  char direction;
  bool computed;
};

class VertexLatitude : public ChartCalcTest, public ::testing::WithParamInterface<VertexCase> {};

// Checks the limit to the minute in both hemispheres: 30 0' leaves the Vertex out and 30 1'
// computes it.
TEST_P(VertexLatitude, OnlyAboveThirtyDegrees) {
  const auto& c = GetParam();
  Place p = kNewYork;
  p.latitude = {c.degrees, c.minutes, c.direction};
  BIRTH_REC b = birth_at(p);
  ASSERT_EQ(calc(b, kHouses | kOptVertex, 2).error, 0);
  // The Vertex is requested here whatever the latitude, so the value that the chart must leave out
  // is known as well.
  const Direct d = direct(birth_at(p), 2, true);
  // A direct value of 0 would make a computed Vertex look the same as one left out.
  ASSERT_NE(d.vertex, 0);
  EXPECT_EQ(chart.bodies[kVertex].longitude, c.computed ? d.vertex : 0)
      << c.degrees << " " << c.minutes;
  EXPECT_EQ(chart.bodies[kEastPoint].longitude, c.computed ? d.east_point : 0);
  // Not computed: the Vertex still gets its derived fields from longitude 0.
  if (!c.computed) {
    EXPECT_EQ(chart.bodies[kVertex].sign, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VertexLatitude,
    ::testing::Values(VertexCase{30, 0, 'N', false}, VertexCase{29, 59, 'N', false},
                      VertexCase{30, 1, 'N', true}, VertexCase{31, 0, 'N', true},
                      VertexCase{30, 0, 'S', false}, VertexCase{30, 1, 'S', true},
                      VertexCase{45, 30, 'S', true}));

TEST_F(ChartCalcTest, SiderealChartIsTheTropicalLessTheAyanamsa) {
  const std::uint16_t flags = kHouses | kOptVertex;
  BIRTH_REC tb = birth_at(kNewYork);
  ASSERT_EQ(calc(tb, flags, 2).error, 0);
  // A copy, because the sidereal run below overwrites chart.
  CHART_DATA tropical = chart;
  BIRTH_REC sb = birth_at(kNewYork);
  ASSERT_EQ(calc(sb, flags | kOptSidereal, 2).error, 0);
  // The shift depends on the year. For 1990 it is (1990 - 221) * 50 / 60 = 1474 in whole minutes,
  // the number used below.
  ASSERT_EQ(sb.noon_date.year, 1990);
  for (int i = 0; i < kBodyCount; ++i) {
    // A position smaller than the shift wraps around: 1000 becomes 21126.
    const int expected = to_circle(tropical.bodies[i].longitude - 1474);
    EXPECT_EQ(chart.bodies[i].longitude, expected)
        << body_name(i) << ": tropical " << tropical.bodies[i].longitude;
  }
  for (int k = 0; k <= 12; ++k)
    EXPECT_EQ(chart.cusps[static_cast<std::size_t>(k)],
              to_circle(tropical.cusps[static_cast<std::size_t>(k)] - 1474))
        << "cusp " << k;
  // Houses and signs follow the sidereal values.
  for (int i = 0; i < kBodyCount; ++i) {
    EXPECT_EQ(chart.bodies[i].sign, chart.bodies[i].longitude / 1800);
    EXPECT_EQ(chart.bodies[i].house, house_of(chart.bodies[i].longitude, chart.cusps));
  }
}

TEST_F(ChartCalcTest, HousesOffStillFlipTheAnglesAndMarkTheCuspTable) {
  Place p = kBuenosAires;
  p.latitude = {35, 0, 'S'};
  BIRTH_REC with = birth_at(p);
  ASSERT_EQ(calc(with, kHouses, 2).error, 0);
  const CHART_DATA with_houses = chart;
  BIRTH_REC without = birth_at(p);
  ASSERT_EQ(calc(without, 0, 2).error, 0);
  EXPECT_EQ(chart.bodies[kAscendant].longitude, with_houses.bodies[kAscendant].longitude);
  EXPECT_EQ(chart.bodies[kMediumCoeli].longitude, with_houses.bodies[kMediumCoeli].longitude);
  // A negative first cusp lies outside the circle and marks the table as holding no houses.
  EXPECT_EQ(chart.cusps[1], -60);
  EXPECT_EQ(chart.intercepted, (std::array<std::int16_t, 12>{}));
  for (int i = 0; i < kBodyCount; ++i) {
    EXPECT_EQ(chart.bodies[i].house, 0) << i;
    EXPECT_EQ(chart.bodies[i].near_cusp, 0) << i;
    EXPECT_EQ(chart.bodies[i].misc_flags, 0) << i;  // bit 9 off
  }
}

// Method 0 starts the houses at the Sun and method 1 at 0 Aries. System 2 is passed in, yet the
// cusps must come out 30 degrees apart, and Sydney expects the same angles as New York, with no
// half-circle turn.
TEST_F(ChartCalcTest, SolarAndFlatChartsUseEqualHousesFromTheirStartingPoint) {
  for (const Place& p : {kNewYork, kSydney}) {
    for (int method : {0, 1}) {
      RECT_REC rect;
      rect.time_known = 0;
      rect.method = static_cast<std::int16_t>(method);
      rect.time = {12, 0, 0};
      BIRTH_REC b = birth_at(p);
      ASSERT_EQ(calc(b, kHouses | kOptNoBirthTime, 2, &rect).error, 0);
      const int start = method == 0 ? chart.bodies[kSun].longitude : 0;
      const std::string what = std::string(p.name) + (method == 0 ? " solar" : " flat");
      EXPECT_EQ(chart.bodies[kAscendant].longitude, start) << what;
      // The Medium Coeli lies 270 degrees after the starting point and the Immum Coeli 90 degrees
      // after it.
      EXPECT_EQ(chart.bodies[kMediumCoeli].longitude, to_circle(start + 16200)) << what;
      EXPECT_EQ(chart.bodies[kImmumCoeli].longitude, to_circle(start + 5400)) << what;
      for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(chart.cusps[static_cast<std::size_t>(k)], to_circle(start + (k - 1) * 1800))
            << what << " cusp " << k;
      EXPECT_EQ(chart.bodies[kPartOfFortune].longitude,
                part_of_fortune(start, chart.bodies[kMoon].longitude,
                                chart.bodies[kSun].longitude))
          << what;  // from the chart's own starting point
      // The local time was the record's noon.
      EXPECT_EQ(b.hours_after_noon, (p.zone_hours + 24) % 24) << what;
    }
  }
}

TEST_F(ChartCalcTest, TrialTimeReplacesTheBirthTime) {
  RECT_REC rect;
  rect.time_known = 0;
  rect.method = 3;
  rect.time = {18, 5, 0};
  BIRTH_REC b = birth_at(kNewYork);
  ASSERT_EQ(calc(b, kHouses | kOptNoBirthTime, 2, &rect).error, 0);
  // 18:05 plus five zone hours is 23:05; the 10:30 in the birth record would have given 15:30.
  EXPECT_EQ(b.gmt_time.hour, 23);
  EXPECT_EQ(b.gmt_time.minute, 5);
  const CHART_DATA trial = chart;
  // The same time given as a known birth time must lead to the same angles and cusps.
  BIRTH_REC known = birth_at(kNewYork, {1, 15, 1990}, {18, 5, 0});
  ASSERT_EQ(calc(known, kHouses, 2).error, 0);
  EXPECT_EQ(trial.bodies[kAscendant].longitude, chart.bodies[kAscendant].longitude);
  EXPECT_EQ(trial.cusps, chart.cusps);
}

TEST_F(ChartCalcTest, KnownAngleSolvesTheBirthTime) {
  RECT_REC rect;
  rect.time_known = 0;
  rect.method = 4;
  rect.time = {12, 0, 0};
  rect.angle_index = 13;                      // the Ascendant
  rect.angle_longitude = 4 * 1800 + 15 * 60;  // 15 Leo
  BIRTH_REC b = birth_at(kNewYork);
  // The solved time is written back into rect, which is why the checks below read it from there.
  ASSERT_EQ(calc(b, kHouses | kOptNoBirthTime, 2, &rect).error, 0);
  // The solved time (kept in the record) puts the Ascendant at 15 Leo, to within the minute of
  // time the record holds (the Ascendant moves about 15' a minute).
  int diff = std::abs(chart.bodies[kAscendant].longitude - rect.angle_longitude);
  EXPECT_LE(diff, 30) << "solved " << rect.time.hour << ":" << rect.time.minute << ", Ascendant "
                      << chart.bodies[kAscendant].longitude;
  // Shows that the time really moved from the noon it started with.
  EXPECT_FALSE(rect.time.hour == 12 && rect.time.minute == 0);

  // A record naming no angle leaves the time as it was.
  RECT_REC none = rect;
  none.angle_index = 0;
  // Differs from the time solved above and from the birth time, so an unwanted change would show.
  none.time = {9, 15, 0};
  BIRTH_REC b2 = birth_at(kNewYork);
  ASSERT_EQ(calc(b2, kHouses | kOptNoBirthTime, 2, &none).error, 0);
  EXPECT_EQ(none.time.hour, 9);
  EXPECT_EQ(none.time.minute, 15);
}

TEST(PartOfFortune, AscendantPlusMoonLessSun) {
  // 100 + 50 - 200 is -50, brought back into the circle as 21550.
  EXPECT_EQ(part_of_fortune(100, 50, 200), 21550);
  EXPECT_EQ(part_of_fortune(21000, 21000, 100), (21000 + 21000 - 100) % 21600);
  EXPECT_EQ(part_of_fortune(0, 0, 0), 0);
  EXPECT_EQ(part_of_fortune(0, 0, 21599), 1);
}

// Looks for a failing hour at 80 degrees, then calculates an ordinary chart with the same system
// to show that neither the error code nor engine values left by the abandoned chart carry over.
TEST_F(ChartCalcTest, HighLatitudeAbandonsTheChartAndTheNextOneComputes) {
  for (int system : {1, 2}) {
    // Cleared for each system, as the box from the first one would otherwise be counted again in
    // the second.
    velmo::testing::recorded_messages().clear();
    Place p = kNewYork;
    p.latitude = {80, 0, 'N'};
    bool failed = false;
    // Some sidereal time of the day takes the formula out of its domain at 80 degrees.
    for (int hour = 0; hour < 24 && !failed; hour += 2) {
      BIRTH_REC b = birth_at(p, {1, 15, 1990}, {static_cast<std::int16_t>(hour), 0, 0});
      ChartStatus s = calc(b, kHouses, system);
      // Hours that compute normally are passed over, and they must show no box, since exactly one
      // is expected at the first failure.
      if (s.error == 0) continue;
      failed = true;
      EXPECT_EQ(s.error, kErrorMath);
      EXPECT_EQ(chart_last_error(), kErrorMath);
      EXPECT_EQ(s.message, "Too High Latitude for Ascendant, or Too Low Latitude for Vertex!!");
      const auto& boxes = velmo::testing::recorded_messages().messages;
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "MATH ERROR!!");
    }
    EXPECT_TRUE(failed) << "system " << system << " never left its domain at 80 N";
    BIRTH_REC ok = birth_at(kNewYork);
    EXPECT_EQ(calc(ok, kHouses | kOptAspects, system).error, 0);
    // A chart that succeeds sets the last error back to 0.
    EXPECT_EQ(chart_last_error(), 0);
    const Direct d = direct(birth_at(kNewYork), system, false);
    EXPECT_EQ(chart.bodies[kAscendant].longitude, d.asc);
  }
}

TEST_F(ChartCalcTest, AspectsExtendedInfoAndSummaryAsTheFlagsAsk) {
  BIRTH_REC b = birth_at(kLondon);
  const std::uint16_t flags = kHouses | kOptAspects | kOptSummary | kOptExtendedInfo | kOptVertex;
  ASSERT_EQ(calc(b, flags, 2).error, 0);
  CHART_DATA expected = chart;
  // Repeats the search on a copy of the finished chart. Aspects depend on the final longitudes and
  // cusps, so both lists must agree entry by entry.
  find_aspects(expected.bodies, expected.bodies, expected.cusps, flags, Pairing::kWithinChart);
  for (int i = 0; i < kBodyCount; ++i) {
    ASSERT_EQ(chart.bodies[i].aspect_count, expected.bodies[i].aspect_count) << i;
    for (int k = 0; k < chart.bodies[i].aspect_count; ++k) {
      EXPECT_EQ(chart.bodies[i].aspects[k].other, expected.bodies[i].aspects[k].other);
      EXPECT_EQ(chart.bodies[i].aspects[k].aspect, expected.bodies[i].aspects[k].aspect);
    }
  }
  std::array<AS_INF_EXT, kBodyCount> ext{};
  DO_EXTENDED_MISC_CALC(chart.bodies.data(), ext.data());
  for (int i = 0; i < kBodyCount; ++i) {
    EXPECT_EQ(chart.ext[static_cast<std::size_t>(i)].dwad, ext[static_cast<std::size_t>(i)].dwad)
        << i;
    EXPECT_EQ(chart.ext[static_cast<std::size_t>(i)].dignity_flags,
              ext[static_cast<std::size_t>(i)].dignity_flags)
        << i;
  }
  const CHART_SUMMARY s = summarize_chart(chart.bodies, true);
  EXPECT_EQ(chart.summary.elements, s.elements);
  EXPECT_EQ(chart.summary.per_house, s.per_house);
  EXPECT_EQ(chart.summary.per_aspect, s.per_aspect);
  EXPECT_EQ(chart.summary.oriental_planet, s.oriental_planet);

  BIRTH_REC plain = birth_at(kLondon);
  // A new chart, so that aspects, summary or extended fields left by the run above cannot pass for
  // results of this one.
  CHART_DATA fresh;
  ChartBlock job;
  ASSERT_EQ(calculate_chart(fresh, fresh.bodies, plain, kHouses, 2, job).error, 0);
  for (int i = 0; i < kBodyCount; ++i) EXPECT_EQ(fresh.bodies[i].aspect_count, 0);
  EXPECT_EQ(fresh.summary.elements, (std::array<std::int16_t, 4>{}));
  EXPECT_EQ(fresh.ext[1].dwad, 0);
}

TEST_F(ChartCalcTest, JobBitsChooseTheSiderealTime) {
  BIRTH_REC b = birth_at(kNewYork);
  b.sidereal_time = {1, 2, 3};
  ChartBlock job;
  // With this bit the sidereal time in the record is used as given, so 1:02:03 must still be there
  // afterwards.
  job.block_flags = kBlockKeepSidereal;
  ASSERT_EQ(calculate_chart(chart, chart.bodies, b, kHouses, 2, job).error, 0);
  EXPECT_EQ(b.sidereal_time.hour, 1);
  EXPECT_EQ(b.sidereal_time.minute, 2);
  EXPECT_EQ(b.sidereal_time.second, 3);

  // Bit 1: the sidereal time takes the Greenwich minute the record held before.
  BIRTH_REC kept = birth_at(kNewYork, {1, 15, 1990}, {10, 30, 0});
  // The true Greenwich minute is 30. Setting 0 makes it visible which minute went into the
  // sidereal time.
  kept.gmt_time.minute = 0;
  job.block_flags = kBlockSession20;
  ASSERT_EQ(calculate_chart(chart, chart.bodies, kept, kHouses, 2, job).error, 0);
  BIRTH_REC fresh = birth_at(kNewYork, {1, 15, 1990}, {10, 30, 0});
  // With the second bit added, the newly calculated minute replaces the stored one, and the result
  // agrees with the direct engine calls.
  job.block_flags = kBlockSession20 | kBlockNewMinute;
  fresh.gmt_time.minute = 0;
  ASSERT_EQ(calculate_chart(chart, chart.bodies, fresh, kHouses, 2, job).error, 0);
  const Direct d = direct(birth_at(kNewYork), 2, false);
  EXPECT_EQ(fresh.sidereal_time.minute, d.sidereal.minute);
  // 30 minutes of time less: the sidereal time is about 30 minutes earlier.
  const int kept_minutes = kept.sidereal_time.hour * 60 + kept.sidereal_time.minute;
  const int fresh_minutes = fresh.sidereal_time.hour * 60 + fresh.sidereal_time.minute;
  // Adding 1440 before the remainder keeps the difference positive when the two times fall on
  // either side of midnight. The tolerance of 1 allows for the dropped seconds.
  EXPECT_NEAR((fresh_minutes - kept_minutes + 1440) % 1440, 30, 1);
}

TEST_F(ChartCalcTest, TwoPersonsInEachOthersHouses) {
  BIRTH_REC first = birth_at(kNewYork);
  BIRTH_REC second = birth_at(kLondon, {7, 4, 1985}, {6, 45, 0});
  const std::uint16_t flags = kHouses | kOptAspects | kOptSummary | 0x001A;  // bits 1, 3, 4 dropped
  ChartBlock job;
  job.block_flags = kBlockCompat;
  ASSERT_EQ(calculate_two_charts(chart, first, second, flags, 2, job).error, 0);

  // Each person is also calculated alone, which gives the cusps and summaries expected of the
  // joint calculation.
  CHART_DATA a_alone, b_alone;
  BIRTH_REC fa = birth_at(kNewYork), fb = birth_at(kLondon, {7, 4, 1985}, {6, 45, 0});
  ChartBlock plain;
  calculate_chart(a_alone, a_alone.bodies, fa, kHouses, 2, plain);
  calculate_chart(b_alone, b_alone.bodies, fb, kHouses, 2, plain);
  EXPECT_EQ(chart.cusps, a_alone.cusps);
  EXPECT_EQ(chart.second_cusps, b_alone.cusps);
  for (int i = 0; i <= kPartOfFortune; ++i) {
    EXPECT_EQ(chart.bodies[i].longitude, a_alone.bodies[i].longitude) << i;
    // The houses are exchanged: the second person's bodies are placed by the first person's cusps,
    // and the line below checks the reverse.
    EXPECT_EQ(chart.second_bodies[i].house, house_of(chart.second_bodies[i].longitude, chart.cusps))
        << i;
    EXPECT_EQ(chart.bodies[i].house, house_of(chart.bodies[i].longitude, chart.second_cusps)) << i;
  }
  // The summaries use each person's own houses.
  EXPECT_EQ(chart.summary.per_house, summarize_chart(a_alone.bodies, true).per_house);
  EXPECT_EQ(chart.second_summary.per_house, summarize_chart(b_alone.bodies, true).per_house);
  // The aspect lists now pair each person with the other person's bodies.
  int found = 0;
  for (int l = 0; l <= kImmumCoeli; ++l)
    for (const ASPECT_ENTRY& e : chart.bodies.aspects(l)) {
      ASSERT_GE(e.other, 0);
      ASSERT_LT(e.other, kBodyCount);
      // Tests with all 13 entries, so a listed pair is accepted for whichever aspect it matched.
      // The partner's longitude must come from second_bodies, as the index refers to the other
      // person.
      auto r = pair_test(aspect_settings(), chart.bodies[l].longitude,
                         chart.second_bodies[e.other].longitude, 0, 13);
      ASSERT_TRUE(r);
      ++found;
    }
  // Without this, empty lists would pass the loop above unchecked.
  EXPECT_GT(found, 0);
}

// 0x8C still lies in the accepted range but has no name, so its message has a gap. 0x80 and 0x8D
// fall outside and give neither text nor box, which leaves three boxes from five calls.
TEST(FloatingPointFault, NamesTheSubCode) {
  velmo::testing::recorded_messages().clear();
  EXPECT_EQ(floating_point_fault(0x83),
            "Error: Divide By Zero--Call Technical Support and Report this Error!!");
  EXPECT_EQ(floating_point_fault(0x81),
            "Error: Invalid--Call Technical Support and Report this Error!!");
  EXPECT_EQ(floating_point_fault(0x8C), "Error: --Call Technical Support and Report this Error!!");
  EXPECT_EQ(floating_point_fault(0x80), "");
  EXPECT_EQ(floating_point_fault(0x8D), "");
  const auto& boxes = velmo::testing::recorded_messages().messages;
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, "Math Error!!");
}

TEST(KnownAngle, StoredValueIsTheEnginesNumber) {
  RECT_REC r;
  // Numbers outside 1 to 16 count as no angle and give 0; 1, 13 and 16 below pass through
  // unchanged.
  for (int i : {-1, 0, 17, 100}) {
    r.angle_index = static_cast<std::int16_t>(i);
    EXPECT_EQ(known_angle_number(r), 0) << i;
  }
  for (int i : {1, 13, 16}) {
    r.angle_index = static_cast<std::int16_t>(i);
    EXPECT_EQ(known_angle_number(r), i);
  }
}

}  // namespace
}  // namespace velmo::chart
