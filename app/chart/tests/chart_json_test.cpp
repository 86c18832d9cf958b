// Natal charts as JSON lines: the request fields, the result's shape, bad lines and math errors
// that give an error object while the next line computes normally.
#include "app/chart/chart_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/chart/aspects.h"
#include "app/chart/body_fields.h"
#include "platform/directories.h"
#include "platform/test_support/test_environment.h"

namespace velmo::chart {
namespace {

using nlohmann::json;

// The good request that the tests start from; each caller gets its own copy and edits it. Zone
// hours count positive west of Greenwich, so 10:30 in zone 5 is 15:30 Greenwich time. The flags
// add up as 32 + 64 + 256 + 512 + 1024 + 8192 = 10080.
json new_york() {
  return json::parse(R"({"birth_date": {"year": 1990, "month": 1, "day": 15},
      "birth_time": {"hour": 10, "minute": 30, "second": 0}, "zone_hours": 5, "zone_minutes": 0,
      "latitude": {"degrees": 40, "minutes": 42, "direction": "N"},
      "longitude": {"degrees": 74, "minutes": 0, "direction": "W"},
      "house_system": 2, "flags": 10080})");  // houses, aspects, summary, misc, text, ext
}

// Aspect settings and the data directory live outside the fixture and are shared by the whole
// process, so SetUp assigns both before each test. A chart computed after another test then starts
// from the same settings.
class ChartJson : public ::testing::Test {
 protected:
  void SetUp() override {
    aspect_settings() = default_aspect_settings();
    platform::directories().data = velmo::testing::build_data_directory();
  }
  // Goes through text in both directions, as a real line would. json::parse throws on an answer
  // that is not valid JSON, so a malformed answer fails the test here before any field is looked
  // at.
  json line(const json& in) { return json::parse(handle_chart_json_line(in.dump(), defaults)); }
  // Read each time line() is called, so a test may replace it first to change what an omitted
  // field means.
  ChartDefaults defaults;
};

TEST_F(ChartJson, AChartHasEveryPart) {
  const json out = line(new_york());
  ASSERT_TRUE(out["error"].is_null()) << out["error"];
  ASSERT_EQ(out["bodies"].size(), 18u);
  // One more than the twelve houses: index 0 repeats the twelfth cusp, so that cusps[k] is the
  // cusp of house k.
  ASSERT_EQ(out["cusps"].size(), 13u);
  ASSERT_EQ(out["intercepted"].size(), 12u);
  ASSERT_EQ(out["ext"].size(), 18u);
  for (const char* key : {"hemisphere", "polarity", "elements", "qualities", "house_kinds",
                          "house_groups", "per_sign", "per_house", "oriental_planet", "per_aspect"})
    EXPECT_TRUE(out["summary"].contains(key)) << key;
  for (const char* key :
       {"longitude", "sign", "border_sign", "degree", "minute", "house", "near_cusp", "intercepted",
        "retrograde", "misc_flags", "aspect_count", "aspects"})
    EXPECT_TRUE(out["bodies"][0].contains(key)) << key;
  for (const char* key : {"dignity_flags", "dwad", "dwad_ruler", "dwad_ruler2", "navamsa",
                          "navamsa_sign", "decanate", "decanate_ruler", "decanate_ruler2"})
    EXPECT_TRUE(out["ext"][3].contains(key)) << key;
  EXPECT_EQ(out["noon_date"], json::parse(R"({"year": 1990, "month": 1, "day": 15})"));
  EXPECT_EQ(out["gmt_time"], json::parse(R"({"hour": 15, "minute": 30, "second": 0})"));
  // Whole hours since the noon in noon_date: 15:30 Greenwich is 3 hours and 30 minutes after it,
  // and the minutes are not counted here.
  EXPECT_EQ(out["hours_after_noon"], 3);
  EXPECT_TRUE(out["sidereal_time"].contains("second"));
  // The same chart as the core computes it.
  ChartRequest request;
  // Parses the same request and calls the calculation directly, without the JSON answer between
  // them. Exact equality below then shows that writing the answer neither rounds nor reorders the
  // bodies.
  std::string error;
  ASSERT_TRUE(parse_chart_request(new_york(), defaults, request, error)) << error;
  ChartResult direct;
  compute_natal_chart(request, direct, false);
  for (int i = 0; i < kBodyCount; ++i) {
    EXPECT_EQ(out["bodies"][i]["longitude"], direct.chart.bodies[i].longitude) << i;
    EXPECT_EQ(out["bodies"][i]["aspect_count"], direct.chart.bodies[i].aspect_count) << i;
    EXPECT_EQ(out["bodies"][i]["aspects"].size(),
              static_cast<std::size_t>(direct.chart.bodies[i].aspect_count));
  }
  EXPECT_EQ(out["cusps"][1], direct.chart.cusps[1]);
  // aspect, other, orb, and their names
  EXPECT_EQ(out["bodies"][1]["aspects"][0].size(), 5u);
}

// With both fields erased from the request, the flags and the house system can come only from the
// defaults.
TEST_F(ChartJson, PartsFollowTheFlagsAndDefaults) {
  json in = new_york();
  in.erase("flags");
  in.erase("house_system");
  // Flags come first, then the house system; 0 is Equal houses. Only the houses bit is set, so ext
  // and summary must be absent and the aspect counts zero.
  defaults = {kOptHouses, 0};
  const json out = line(in);
  ASSERT_TRUE(out["error"].is_null());
  EXPECT_FALSE(out.contains("ext"));
  EXPECT_FALSE(out.contains("summary"));
  EXPECT_EQ(out["bodies"][0]["aspect_count"], 0);
  // Equal houses: cusp 2 is the Ascendant plus 30 degrees.
  EXPECT_EQ(out["cusps"][2].get<int>(), (out["bodies"][0]["longitude"].get<int>() + 1800) % 21600);
}

// The request still holds its 10:30 birth time, which would give hour 15 at Greenwich. Hour 17 is
// the record's 12:00 plus 5 zone hours, so it proves that the record's time replaced the given
// one.
TEST_F(ChartJson, AnUnknownBirthTimeUsesTheRectificationRecord) {
  json in = new_york();
  in["flags"] = kOptHouses;
  in["rectification"] =
      json::parse(R"({"time_known": 0, "method": 0, "time": {"hour": 12, "minute": 0}})");
  const json out = line(in);
  ASSERT_TRUE(out["error"].is_null()) << out;
  EXPECT_EQ(out["bodies"][0]["longitude"], out["bodies"][1]["longitude"]);  // Ascendant = Sun
  EXPECT_EQ(out["gmt_time"]["hour"], 17);
}

// One rejected input. The line is an owned std::string because edited() returns a temporary, while
// the other two members point to string literals.
struct BadLine {
  const char* what;
  std::string line;
  const char* message;  // part of the error message
};

// Applies one edit to the good request, so that the edit is the only reason for rejection. It runs
// while the parameter list is being built, before any SetUp, and so must not depend on fixture
// state.
std::string edited(const std::function<void(json&)>& edit) {
  json j = new_york();
  edit(j);
  return j.dump();
}

// ChartJson already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ChartJsonBadLines : public ChartJson, public ::testing::WithParamInterface<BadLine> {};

TEST_P(ChartJsonBadLines, GiveAnErrorObjectAndTheNextLineComputes) {
  const auto& c = GetParam();
  // Passes the raw text instead of calling line(), because some cases are not JSON and dump()
  // could not produce them.
  const json out = json::parse(handle_chart_json_line(c.line, defaults));
  ASSERT_TRUE(out.contains("error")) << c.what;
  // A successful answer has an error key too, holding null, so the key's presence alone does not
  // show a rejection.
  ASSERT_TRUE(out["error"].is_object()) << c.what << ": " << out;
  EXPECT_EQ(out["error"]["code"], kErrorBadInput) << c.what;
  // Looks for a part of the message, so a case can name just the field and rule it cares about.
  EXPECT_NE(out["error"]["message"].get<std::string>().find(c.message), std::string::npos)
      << c.what << ": " << out["error"]["message"];
  EXPECT_FALSE(out.contains("bodies"));
  // The good request must still compute straight after the bad one, which shows that a rejection
  // leaves nothing behind that spoils the next line.
  EXPECT_TRUE(line(new_york())["error"].is_null());
}

// Cases run from text that does not parse, through missing fields and wrong types, to values out
// of range and fields that conflict. The huge year is the largest unsigned 64-bit number, which
// would turn into -1 if narrowed to a signed type; it must be reported as out of range like any
// other year.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartJsonBadLines,
    ::testing::Values(
        BadLine{"not JSON", "{\"birth_date\": ", "not a JSON object"},
        BadLine{"empty line", "", "not a JSON object"},
        BadLine{"not an object", "[1, 2, 3]", "must be a JSON object"},
        BadLine{"bytes that are not text", "\xff\xfe{", "not a JSON object"},
        BadLine{"missing date", edited([](json& j) { j.erase("birth_date"); }),
                "birth_date is missing"},
        BadLine{"missing day", edited([](json& j) { j["birth_date"].erase("day"); }),
                "birth_date.day is missing"},
        BadLine{"date as text", edited([](json& j) { j["birth_date"]["year"] = "1990"; }),
                "birth_date.year must be a whole number"},
        BadLine{"fractional hour", edited([](json& j) { j["birth_time"]["hour"] = 10.5; }),
                "birth_time.hour must be a whole number"},
        BadLine{"year before 1585", edited([](json& j) { j["birth_date"]["year"] = 1500; }),
                "birth_date.year must be between 1585 and 2100"},
        BadLine{"year after 2100", edited([](json& j) { j["birth_date"]["year"] = 2101; }),
                "birth_date.year must be between 1585 and 2100"},
        BadLine{"huge number",
                edited([](json& j) { j["birth_date"]["year"] = 18446744073709551615ull; }),
                "birth_date.year must be between"},
        BadLine{"month 13", edited([](json& j) { j["birth_date"]["month"] = 13; }),
                "birth_date.month must be between 1 and 12"},
        BadLine{"30 February", edited([](json& j) {
                  // Month and day are checked together here, so the expected message names
                  // birth_date as a whole and not one of its fields.
                  j["birth_date"]["month"] = 2;
                  j["birth_date"]["day"] = 30;
                }),
                "birth_date is not a date"},
        BadLine{"minute 60", edited([](json& j) { j["birth_time"]["minute"] = 60; }),
                "birth_time.minute must be between 0 and 59"},
        BadLine{"latitude 91", edited([](json& j) { j["latitude"]["degrees"] = 91; }),
                "latitude.degrees must be between 0 and 90"},
        BadLine{"latitude 90 30", edited([](json& j) {
                  // 90 degrees and 30 minutes are each within their own range, but together they
                  // lie beyond the pole. At 90 degrees the minutes must be 0.
                  j["latitude"]["degrees"] = 90;
                  j["latitude"]["minutes"] = 30;
                }),
                "latitude.minutes must be 0"},
        BadLine{"latitude east", edited([](json& j) { j["latitude"]["direction"] = "E"; }),
                "latitude.direction must be \"N\" or \"S\""},
        BadLine{"longitude north", edited([](json& j) { j["longitude"]["direction"] = "N"; }),
                "longitude.direction must be \"E\" or \"W\""},
        BadLine{"direction word", edited([](json& j) { j["longitude"]["direction"] = "West"; }),
                "longitude.direction"},
        BadLine{"direction number", edited([](json& j) { j["longitude"]["direction"] = 1; }),
                "longitude.direction"},
        BadLine{"latitude as number", edited([](json& j) { j["latitude"] = 40.7; }),
                "latitude must be an object"},
        BadLine{"house system 7", edited([](json& j) { j["house_system"] = 7; }),
                "house_system must be between 0 and 6"},
        BadLine{"negative flags", edited([](json& j) { j["flags"] = -1; }),
                "flags must be between 0 and 65535"},
        BadLine{"zone 15", edited([](json& j) { j["zone_hours"] = 15; }),
                "zone_hours must be between -14 and 14"},
        BadLine{"negative minutes with hours", edited([](json& j) { j["zone_minutes"] = -30; }),
                "zone_minutes may be negative only when zone_hours is 0"},
        BadLine{"rectification method 5", edited([](json& j) {
                  j["rectification"] = {{"method", 5}};
                }),
                "rectification.method must be between 0 and 4"},
        BadLine{"known angle without angle", edited([](json& j) {
                  // Method 4 is within range but needs an angle to work from, and the record gives
                  // no angle_index.
                  j["rectification"] = {{"time_known", 0}, {"method", 4}};
                }),
                "rectification.angle_index must name an angle"},
        BadLine{"rectification not object", edited([](json& j) { j["rectification"] = 3; }),
                "rectification must be an object"}));

// Paris mean time, 9 minutes east of Greenwich: no hours, so the minutes carry the sign.
TEST_F(ChartJson, AZoneLessThanAnHourEastKeepsItsSignInTheMinutes) {
  json in = new_york();
  in["zone_hours"] = 0;
  in["zone_minutes"] = -9;
  const json out = line(in);
  ASSERT_TRUE(out["error"].is_null()) << out;
  // Hours count from midnight of the noon_date day. 10:21 Greenwich is before noon, so the noon
  // before belongs to the previous day and the hour becomes 10 + 24 = 34. The afternoon birth in
  // New York needs no such shift and stays 15.
  EXPECT_EQ(out["gmt_time"]["hour"], 34) << "10:30 local is 10:21 Greenwich, from the noon before";
  EXPECT_EQ(out["gmt_time"]["minute"], 21);
}

TEST_F(ChartJson, LowerCaseDirectionsAreAccepted) {
  json in = new_york();
  in["latitude"]["direction"] = "s";
  in["longitude"]["direction"] = "e";
  const json out = line(in);
  ASSERT_TRUE(out["error"].is_null()) << out;
}

// Whether the engine fails at latitude 80 depends on the birth time, so the loop tries every
// second hour and stops at the first failure. Hours that compute normally are passed over.
TEST_F(ChartJson, OutOfDomainLatitudeGivesTheEnginesMessageAndNothingOnTheScreen) {
  json polar = new_york();
  polar["latitude"]["degrees"] = 80;
  polar["flags"] = kOptHouses;
  bool failed = false;
  for (int hour = 0; hour < 24 && !failed; hour += 2) {
    polar["birth_time"]["hour"] = hour;
    const json out = line(polar);
    if (out["error"].is_null()) continue;
    failed = true;
    // The engine's own error number, distinct from the kErrorBadInput of a rejected field: this
    // request is well formed and fails only in the calculation.
    EXPECT_EQ(out["error"]["code"], 33);
    EXPECT_EQ(out["error"]["message"],
              "Too High Latitude for Ascendant, or Too Low Latitude for Vertex!!");
    // No zero-filled chart: the error and the request it answers.
    EXPECT_FALSE(out.contains("bodies")) << out;
    EXPECT_FALSE(out.contains("gmt_time")) << out;
    EXPECT_EQ(out["request"]["latitude"]["degrees"], 80);
    EXPECT_EQ(out["request"]["birth_time"]["hour"], hour);
    EXPECT_EQ(out["request"]["flags"], kOptHouses);
    EXPECT_FALSE(out.contains("messages"));  // the error's own box is not repeated
  }
  // Without this the test would pass with nothing checked if all twelve hours computed.
  EXPECT_TRUE(failed);
  EXPECT_TRUE(velmo::testing::recorded_messages().messages.empty());  // all boxes were captured
  EXPECT_TRUE(line(new_york())["error"].is_null());
}

// Compares the raw text, not parsed JSON, so a change in key order or number format counts as a
// difference too. State carried from one call to the next would show up here.
TEST_F(ChartJson, ManyLinesGiveTheSameAnswerEachTime) {
  const std::string in = new_york().dump();
  const std::string first = handle_chart_json_line(in, defaults);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(handle_chart_json_line(in, defaults), first);
}

// The readable fields say in words and degrees what the integer fields beside them hold.
TEST_F(ChartJson, ReadableFieldsAgreeWithTheIntegerFields) {
  // Both hemispheres are needed because the sidereal time check at the end of the loop differs
  // between them.
  for (const char* direction : {"N", "S"}) {
    json in = new_york();
    in["latitude"]["direction"] = direction;
    const json out = line(in);
    ASSERT_TRUE(out["error"].is_null()) << out["error"];
    for (int i = 0; i < kBodyCount; ++i) {
      const json& b = out["bodies"][i];
      const int lon = to_circle(b["longitude"].get<int>());
      EXPECT_EQ(b["name"], reader_name(body_name(i)));
      EXPECT_EQ(b["sign_name"], sign_name(b["sign"].get<int>())) << b;
      // The tolerance is half a unit in the fourth decimal, so values rounded to four places pass:
      // 100 minutes is 1.66667 degrees, and 1.6667 is within 0.00005 of it.
      EXPECT_NEAR(b["longitude_degrees"].get<double>(), lon / 60.0, 0.00005) << b;
      EXPECT_NEAR(b["degree_in_sign"].get<double>(),
                  b["degree"].get<int>() + b["minute"].get<int>() / 60.0, 0.00005)
          << b;
      for (const json& a : b["aspects"]) {
        EXPECT_EQ(a["name"], reader_name(aspect_name(a["aspect"].get<int>())));
        EXPECT_EQ(a["other_name"], reader_name(point_name(a["other"].get<int>())));
      }
    }
    // Twelve cusps in house order; the table keeps the twelfth at index 0.
    ASSERT_EQ(out["house_cusps"].size(), 12u);
    EXPECT_EQ(out["cusps"][0], out["cusps"][12]);
    for (int k = 1; k <= 12; ++k) {
      // house_cusps starts at house 1 in index 0, while cusps is indexed by the house number
      // itself, hence k - 1 on one side and k on the other.
      const json& c = out["house_cusps"][k - 1];
      EXPECT_EQ(c["house"], k);
      EXPECT_EQ(c["longitude"], out["cusps"][k]);
      // A sign spans 1800 minutes, so whole division gives its index from 0: 5000 / 1800 is 2, the
      // third sign.
      EXPECT_EQ(c["sign_name"], sign_name(to_circle(c["longitude"].get<int>()) / 1800));
    }
    EXPECT_EQ(out["house_system_name"], "Placidus");
    // Fire and air signs (Aries, Gemini, ...) count second in the polarity table.
    EXPECT_EQ(out["summary"]["positive_signs"], out["summary"]["polarity"][1]);
    EXPECT_EQ(out["summary"]["negative_signs"], out["summary"]["polarity"][0]);
    // The stored sidereal time of a southern birth carries the engine's 12-hour turn.
    const int stored = out["sidereal_time"]["hour"], shown = out["local_sidereal_time"]["hour"];
    // For a southern birth, a stored hour of 20 is shown as (20 + 12) % 24 = 8; a northern one is
    // shown unchanged. The turn is a whole number of hours, so the minutes must agree in both
    // cases.
    EXPECT_EQ(shown, *direction == 'S' ? (stored + 12) % 24 : stored) << out;
    EXPECT_EQ(out["local_sidereal_time"]["minute"], out["sidereal_time"]["minute"]);
  }
  json flat = new_york();
  flat["flags"] = kOptAspects;  // no houses
  EXPECT_TRUE(line(flat)["house_cusps"].empty());
}

// An error answer carries the request back so that the two can be matched. A line that parses
// returns as the same JSON value, even with a field missing; one that does not parse returns as a
// plain string.
TEST_F(ChartJson, ABadLineIsAnsweredWithItsRequest) {
  json missing = new_york();
  missing.erase("birth_time");
  const json out = line(missing);
  EXPECT_EQ(out["error"]["code"], kErrorBadInput);
  EXPECT_EQ(out["request"], missing);
  const json text = json::parse(handle_chart_json_line("not json", defaults));
  EXPECT_EQ(text["request"], "not json");
}

}  // namespace
}  // namespace velmo::chart
