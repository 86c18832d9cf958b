// Rectification by a known angle through the whole chart calculation: the solved time puts the
// chosen angle or cusp on its longitude on the birth date itself, whatever the trial time was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/chart/aspects.h"
#include "app/chart/body_fields.h"
#include "app/chart/chart_calc.h"
#include "app/chart/rectification.h"
#include "platform/directories.h"
#include "platform/test_support/test_environment.h"

namespace velmo::chart {
namespace {

// Solves a birth time from a known angle for each mix of birth, target and trial time, then
// measures how far that angle lands from its target in the finished chart. Each run gives
// calculate_chart a trial time and a RECT_REC naming the angle and its longitude; the solved time
// comes back in that record. The fixture first sets the default aspects and the data directory.
// The largest miss is kept and printed at the end.
struct Birth {
  const char* name;
  DATES date;
  DEG_MIN latitude, longitude;
  int zone_hours, zone_minutes;
};

// Zone hours are positive west of Greenwich and negative east of it: New York is 5, Tokyo is -9.
const Birth kBirths[] = {
    {"New York 1962", {3, 14, 1962}, {40, 43, 'N'}, {73, 59, 'W'}, 5, 0},
    {"Bristol 1958", {9, 2, 1958}, {51, 27, 'N'}, {2, 35, 'W'}, 0, 0},
    {"Tokyo 1975", {6, 21, 1975}, {35, 41, 'N'}, {139, 41, 'E'}, -9, 0},
    {"Sydney 1990", {1, 5, 1990}, {33, 52, 'S'}, {151, 13, 'E'}, -11, 0},
    {"Los Angeles 2005", {11, 28, 2005}, {34, 3, 'N'}, {118, 15, 'W'}, 8, 0},
};

struct Target {
  const char* name;
  int index;      // 1..12 a cusp, 13 Ascendant, 14 Descendant, 15 Medium Coeli, 16 Imum Coeli
  int longitude;  // minutes of arc
};

// Each sign spans 1800 minutes of arc, counted from Aries as 0: 4 Leo 30 is 4 * 1800 + 4 * 60 + 30
// = 7470.
const Target kTargets[] = {
    {"Ascendant on 4 Leo 30", 13, 4 * 1800 + 4 * 60 + 30},
    {"Medium Coeli on 17 Sagittarius 05", 15, 8 * 1800 + 17 * 60 + 5},
    {"Descendant on 0 Capricorn 00", 14, 9 * 1800},
    {"Imum Coeli on 22 Aries 40", 16, 22 * 60 + 40},
    {"cusp 2 on 11 Virgo 15", 2, 5 * 1800 + 11 * 60 + 15},
    {"cusp 11 on 28 Taurus 50", 11, 1800 + 28 * 60 + 50},
};

int landed(const CHART_DATA& chart, int index) {
  if (index <= 12) return chart.cusps[static_cast<std::size_t>(index)];
  if (index == 13) return chart.bodies[kAscendant].longitude;
  // The Descendant is taken as the point opposite the Ascendant: an Ascendant at 16200 gives 27000
  // % 21600 = 5400.
  if (index == 14) return (chart.bodies[kAscendant].longitude + 10800) % 21600;
  if (index == 15) return chart.bodies[kMediumCoeli].longitude;
  return chart.bodies[kImmumCoeli].longitude;
}

// Takes the shorter way round the circle, so a miss across 0 Aries stays small: 21590 and 10
// differ by 21580, which gives 21600 - 21580 = 20.
int arc_between(int a, int b) {
  int d = std::abs(a - b) % 21600;
  return d > 10800 ? 21600 - d : d;
}

class KnownAngle : public ::testing::Test {
 protected:
  void SetUp() override {
    // The aspect settings are shared by the whole process, so each test starts from the defaults
    // and not from what ran before.
    aspect_settings() = default_aspect_settings();
    platform::directories().data = velmo::testing::build_data_directory();
  }
};

TEST_F(KnownAngle, EveryAngleLandsOnItsTargetWhateverTheTrialTime) {
  int worst = 0;
  std::string worst_case;
  for (const Birth& birth : kBirths) {
    for (const Target& target : kTargets) {
      // Noon and five past midnight start the solver from far apart points of the day; both must
      // reach the target.
      for (const TIM trial : {TIM{12, 0, 0}, TIM{0, 5, 0}}) {
        BIRTH_REC b;
        b.birth_date = birth.date;
        b.birth_time = trial;
        b.latitude = birth.latitude;
        b.longitude = birth.longitude;
        b.zone_hours = static_cast<std::int16_t>(birth.zone_hours);
        b.zone_minutes = static_cast<std::int16_t>(birth.zone_minutes);
        RECT_REC rect;
        rect.time_known = 0;
        rect.method = kUseKnownAngle;
        rect.time = trial;
        rect.angle_index = static_cast<std::int16_t>(target.index);
        rect.angle_longitude = static_cast<std::int16_t>(target.longitude);
        CHART_DATA chart;
        ChartBlock job;
        job.block_flags = kBlockNatal;
        // The solved time is written through this pointer, and the message below reads it from
        // rect.time.
        job.rect = &rect;
        ASSERT_EQ(calculate_chart(chart, chart.bodies, b, kOptHouses | kOptNoBirthTime, 2, job)
                      .error,
                  0);
        const int got = landed(chart, target.index);
        const int off = arc_between(got, target.longitude);
        char what[160];
        std::snprintf(what, sizeof what, "%s, %s, trial %02d:%02d: solved %02d:%02d, landed %d",
                      birth.name, target.name, trial.hour, trial.minute, rect.time.hour,
                      rect.time.minute, got);
        // The sky turns about 15' in a minute of time, so 20' allows for a time that is off by
        // little more than a minute on average.
        EXPECT_LE(off, 20) << what << " (" << off << "' off)";
        if (off > worst) {
          worst = off;
          worst_case = what;
        }
      }
    }
  }
  std::printf("worst: %d' (%s)\n", worst, worst_case.c_str());
}

}  // namespace
}  // namespace velmo::chart
