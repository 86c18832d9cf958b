// The example charts.
#include "app/graphics/sample_charts.h"

#include <cstdlib>

namespace velmo::graphics {
namespace {

// Turns constant tables of longitudes into complete chart inputs that the graphic writer can
// encode. All longitudes are arc minutes on a circle of 21600, so they fit a signed 16-bit word.
// The name overload maps text to a kind and hands over to the enum overload, which fills both
// people and both sets of bodies, then lets the kind decide which of them the input refers to. The
// input holds pointers into the SampleChart that owns it, so it is valid only while that object
// lives, and a copied SampleChart would still point at the original's members.
struct BodyValue {
  int minutes;
  bool retrograde;
};

// sign (0 Aries), degrees, minutes as arc minutes.
constexpr int at(int sign, int degrees, int minutes) {
  // A sign is 30 degrees, or 1800 arc minutes: at(4, 9, 18) is 7200 + 540 + 18 = 7758. The largest
  // proper value, at(11, 29, 59), is 21599. Nothing is range-checked.
  return sign * 1800 + degrees * 60 + minutes;
}

// The array reference makes the compiler insist on exactly 18 values. Old aspect lists are dropped
// because they would not belong to the new longitudes.
void fill_bodies(GraphicBodies& out, const BodyValue (&values)[18]) {
  for (std::size_t i = 0; i < 18; ++i) {
    out[i].longitude = static_cast<std::int16_t>(values[i].minutes);
    out[i].retrograde = values[i].retrograde;
    out[i].aspects.clear();
  }
}

// Moves the zero-based list to slots 1 to 12, so a house number is its own index, and repeats
// house 12 in slot 0. For the first chart t[1] is 7758, and t[0] and t[12] are both 6000.
CuspTable cusp_table(const int (&c)[12]) {
  CuspTable t{};
  for (int k = 0; k < 12; ++k) t[static_cast<std::size_t>(k + 1)] = static_cast<std::int16_t>(c[k]);
  t[0] = t[12];
  return t;
}

chart::BIRTH_REC person(const char* name, const char* location, DATES date, TIM time,
                        DEG_MIN latitude, DEG_MIN longitude) {
  chart::BIRTH_REC r;
  r.name = name;
  r.location = location;
  r.birth_date = date;
  r.birth_time = time;
  r.latitude = latitude;
  r.longitude = longitude;
  return r;
}

// A natal chart with a stellium in late Aries (Sun, Venus, Jupiter, MC) and two retrograde
// planets, so that label stacking shows.
constexpr BodyValue kFirstChart[18] = {
    {at(4, 9, 18), false},   {at(0, 24, 10), false}, {at(8, 3, 41), false},
    {at(1, 8, 2), true},     {at(0, 27, 50), false}, {at(2, 14, 20), false},
    {at(0, 26, 5), false},   {at(1, 10, 30), false}, {at(10, 17, 44), false},
    {at(10, 5, 12), false},  {at(8, 11, 28), true},  {at(4, 2, 15), false},
    {at(10, 2, 15), false},  {at(0, 28, 40), false}, {at(6, 28, 40), false},
    {at(11, 18, 49), false}, {at(10, 3, 20), false}, {at(7, 12, 0), false},
};
// Kept in step with kFirstChart: cusps 1, 10 and 4 equal bodies 0, 13 and 14, and cusps 7 to 12
// lie exactly 10800 from cusps 1 to 6. Changing an angle in one table means changing the other.
constexpr int kFirstCusps[12] = {at(4, 9, 18), at(5, 5, 0),   at(6, 4, 0),   at(6, 28, 40),
                                 at(8, 2, 0),  at(9, 10, 0),  at(10, 9, 18), at(11, 5, 0),
                                 at(0, 4, 0),  at(0, 28, 40), at(2, 2, 0),   at(3, 10, 0)};

// Also the starting positions of the transit series, so an edit here moves those steps as well as
// the compatibility chart.
constexpr BodyValue kSecondChart[18] = {
    {at(9, 21, 3), false},  {at(5, 12, 33), false}, {at(2, 29, 2), false},  {at(5, 1, 17), false},
    {at(6, 8, 45), false},  {at(11, 22, 10), true}, {at(3, 4, 55), false},  {at(9, 17, 30), true},
    {at(10, 20, 0), false}, {at(9, 27, 40), true},  {at(8, 3, 12), false},  {at(6, 19, 8), false},
    {at(0, 19, 8), false},  {at(6, 14, 20), false}, {at(0, 14, 20), false}, {at(1, 0, 0), false},
    {at(4, 2, 0), false},   {at(3, 25, 0), false},
};
constexpr int kSecondCusps[12] = {at(9, 21, 3), at(11, 2, 0),  at(0, 10, 0), at(0, 14, 20),
                                  at(1, 7, 0),  at(1, 29, 0),  at(3, 21, 3), at(5, 2, 0),
                                  at(6, 10, 0), at(6, 14, 20), at(7, 7, 0),  at(7, 29, 0)};

files::FILE_LIST_ENTRY sample_entry(const char* name, const char* comments, const char* file_name,
                                    int type, int number) {
  files::FILE_LIST_ENTRY e;
  e.name = name;
  e.comments = comments;
  e.file_name = file_name;
  e.chart_type = static_cast<std::int16_t>(type);
  e.file_number = static_cast<std::uint16_t>(number);
  return e;
}

}  // namespace

// Takes each pair once and stores it under the lower index. listed_count limits only the bodies
// that own a list; partners still run to 17. Entries are appended, so a second call on the same
// bodies would duplicate them.
void add_sample_aspects(GraphicBodies& bodies, int listed_count) {
  // The position in this array is the aspect number stored in the list: 0 conjunction, 1 sextile,
  // 2 trine, 3 opposition, 4 square.
  static constexpr int kAngles[] = {0, 3600, 7200, 10800, 5400};
  for (int i = 0; i < listed_count && i < 18; ++i) {
    for (int j = i + 1; j < 18; ++j) {
      // These two pairs are exactly opposite in both tables, so they would add an opposition to
      // every chart.
      if ((i == 13 && j == 14) || (i == 11 && j == 12)) continue;
      int s = std::abs(bodies[static_cast<std::size_t>(i)].longitude -
                       bodies[static_cast<std::size_t>(j)].longitude);
      // Folds the long way round into the short one: 13171 becomes 8429. Leaving values up to
      // 11280 alone is harmless, since 11070 is as far from 10800 as its folded 10530.
      if (s > 11280) s = 21600 - s;
      for (int a = 0; a < 5; ++a) {
        if (std::abs(s - kAngles[a]) <= 420) {
          if (bodies[static_cast<std::size_t>(i)].aspects.size() < 20)
            bodies[static_cast<std::size_t>(i)].aspects.push_back(
                {static_cast<std::int16_t>(a), static_cast<std::int16_t>(j)});
          // The angles are at least 1800 apart and the orb is 420, so no second angle can match.
          break;
        }
      }
    }
  }
}

std::unique_ptr<SampleChart> make_sample_chart(SampleKind kind) {
  auto s = std::make_unique<SampleChart>();
  s->first = person("Alice Example", "Springfield", DATES{4, 14, 1987}, TIM{15, 5, 0},
                    DEG_MIN{39, 48, 'N'}, DEG_MIN{89, 39, 'W'});
  s->second = person("Bruno Sample", "Lyon", DATES{9, 5, 1984}, TIM{7, 42, 0}, DEG_MIN{45, 45, 'N'},
                     DEG_MIN{4, 51, 'E'});
  fill_bodies(s->first_bodies, kFirstChart);
  fill_bodies(s->second_bodies, kSecondChart);
  GraphicChartInput& in = s->input;
  in.first = &s->first;
  in.first_bodies = &s->first_bodies;
  in.first_cusps = cusp_table(kFirstCusps);
  in.second_cusps = cusp_table(kSecondCusps);
  in.house_system = 2;  // Placidus
  in.formats = IntlFormats{};

  switch (kind) {
    case SampleKind::kNatal:
    case SampleKind::kNatalNoTime: {
      in.chart_type = 1;
      in.option_word = chart::kOptHouses | chart::kOptAspects | chart::kOptVertex;
      if (kind == SampleKind::kNatalNoTime) in.option_word |= chart::kOptNoBirthTime;
      add_sample_aspects(s->first_bodies, 16);
      in.entry = sample_entry("Alice Example", "Natal", "NATAL1.GRA", 16, 1);
      break;
    }
    case SampleKind::kCompatibility: {
      in.chart_type = 2;
      in.option_word = chart::kOptHouses | chart::kOptAspects;
      // Other kinds leave the second person and bodies unset in the input, although the sample
      // itself holds them.
      in.second = &s->second;
      in.second_bodies = &s->second_bodies;
      in.entry = sample_entry("Alice Example & Bruno Sample", "Compat", "COMPA2.GRA", 17, 2);
      break;
    }
    case SampleKind::kTransits: {
      in.chart_type = 3;
      in.option_word = chart::kOptHouses;
      in.entry = sample_entry("Alice Example", "Transits", "TRANS3.GRA", 18, 3);
      // Five moments a month apart: the first carries the Sun..South Node, later ones the Sun..
      // Saturn, each body moving on by its own mean daily motion.
      static constexpr int kDailyMotion[13] = {0, 59, 790, 80, 70, 31, 5, 2, 1, 0, 0, -3, -3};
      for (int j = 0; j < 5; ++j) {
        GraphicTransitStep step;
        step.date = DATES{static_cast<std::int16_t>(1 + j), 1, 2024};
        // bodies[0] of a step is the body numbered first_body, so the loop below must push bodies
        // in order without gaps.
        step.first_body = 1;
        const int last = j == 0 ? 12 : 7;
        for (int b = 1; b <= last; ++b) {
          GraphicBody body;
          // A month counts as 30 days here. The Moon starts at 5342 and moves 790 * 30 = 23700 in
          // the first one, giving 29042, which wraps to 7442. The four added circles keep the
          // dividend positive under backward motion, because % takes the dividend's sign.
          body.longitude =
              static_cast<std::int16_t>((s->second_bodies[static_cast<std::size_t>(b)].longitude +
                                         kDailyMotion[b] * 30 * j + 21600 * 4) %
                                        21600);
          // Set by hand for Saturn in the last two steps; it is not derived from the motion, and
          // the table's own flags are not carried over.
          body.retrograde = b == 7 && j >= 3;
          step.bodies.push_back(body);
        }
        in.steps.push_back(std::move(step));
      }
      break;
    }
  }
  return s;
}

std::unique_ptr<SampleChart> make_sample_chart(std::string_view name) {
  if (name == "natal") return make_sample_chart(SampleKind::kNatal);
  if (name == "natal-no-time") return make_sample_chart(SampleKind::kNatalNoTime);
  if (name == "compat") return make_sample_chart(SampleKind::kCompatibility);
  if (name == "transits") return make_sample_chart(SampleKind::kTransits);
  return nullptr;
}

}  // namespace velmo::graphics
