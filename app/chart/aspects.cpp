// The aspect table, the pair test and the aspect search.
#include "app/chart/aspects.h"

#include <cstdlib>

#include "app/chart/body_fields.h"

namespace velmo::chart {
namespace {

constexpr const char* kAspectNames[14] = {
    "Conjunct",     "Sextile",     "Trine",          "Opposition", "Squared",
    "Semi-Sextile", "Semi-Square", "Sesquiquadrate", "Quincunx",   "Bi-quintile",
    "Quintile",     "Tredecile",   "Decile",         "Septile"};

// The Medium Coeli / Immum Coeli and node pairs are the same axis, never an aspect.
bool excluded_pair(int listed, int partner) {
  return (listed == kMediumCoeli && partner == kImmumCoeli) ||
         (listed == kNorthNode && partner == kSouthNode);
}

// The Ascendant lies on cusps 1 and 7, the Medium Coeli and Immum Coeli on 4 and 10.
bool excluded_cusp(int listed, int k) {
  if (listed == kAscendant) return k == 1 || k == 7;
  if (listed == kMediumCoeli || listed == kImmumCoeli) return k == 4 || k == 10;
  return false;
}

// Largest separation the pair test measures: beyond 188 deg it measures the shorter way round.
constexpr int kWidestSeparation = 11280;

int separation(int a, int b) {
  int s = std::abs(a - b);
  if (s > kWidestSeparation) s = 21600 - s;
  return s;
}

// The pair test's table entry for every separation under one orb rule (the settings' table,
// the entries searched and the override orb), so that the search looks a pair up instead of
// walking the table. Charts use a few rules, each kept until the settings change.
struct PairLookup {
  std::array<ASPECT_DEF, kAspectCount> table{};
  int entries = -1;
  int orb_override = 0;
  unsigned last_use = 0;
  std::array<std::int8_t, kWidestSeparation + 1> entry{};  // first matching entry, -1 none

  bool is_for(const AspectSettings& s, int orbs, int n) const {
    if (entries != n || orb_override != orbs) return false;
    for (std::size_t i = 0; i < table.size(); ++i)
      if (table[i].aspect != s.table[i].aspect || table[i].angle != s.table[i].angle ||
          table[i].orb != s.table[i].orb)
        return false;
    return true;
  }

  void build(const AspectSettings& s, int orbs, int n) {
    table = s.table;
    entries = n;
    orb_override = orbs;
    const int count = n > kAspectCount ? kAspectCount : n;
    for (int sep = 0; sep <= kWidestSeparation; ++sep) {
      std::int8_t found = -1;
      for (int i = 0; i < count; ++i) {
        const ASPECT_DEF& def = table[static_cast<std::size_t>(i)];
        if (std::abs(sep - def.angle) <= (orbs != 0 ? orbs : def.orb)) {
          found = static_cast<std::int8_t>(i);
          break;
        }
      }
      entry[static_cast<std::size_t>(sep)] = found;
    }
  }

  // The same answer as pair_test(table, a, b, orb_override, entries).
  std::optional<PairResult> test(int a, int b) const {
    const int s = separation(a, b);
    if (s < 0) return pair_test_table(a, b);  // longitudes outside the circle
    const int i = entry[static_cast<std::size_t>(s)];
    if (i < 0) return std::nullopt;
    const ASPECT_DEF& def = table[static_cast<std::size_t>(i)];
    return PairResult{def.aspect, std::abs(s - def.angle)};
  }

  std::optional<PairResult> pair_test_table(int a, int b) const {
    AspectSettings s;
    s.table = table;
    return pair_test(s, a, b, orb_override, entries);
  }
};

const PairLookup& pair_lookup(const AspectSettings& settings, int orb_override, int entries) {
  static std::array<PairLookup, 8> cache;
  static unsigned clock = 0;
  ++clock;
  PairLookup* oldest = &cache[0];
  for (PairLookup& lookup : cache) {
    if (lookup.is_for(settings, orb_override, entries)) {
      lookup.last_use = clock;
      return lookup;
    }
    if (lookup.last_use < oldest->last_use) oldest = &lookup;
  }
  oldest->build(settings, orb_override, entries);
  oldest->last_use = clock;
  return *oldest;
}

bool counts(const AspectSettings& s, const std::optional<PairResult>& r, bool extended) {
  if (!r || r->aspect < 0 || r->aspect >= kAspectCount) return false;
  return extended || s.enabled[static_cast<std::size_t>(r->aspect)] != 0;
}

}  // namespace

AspectSettings default_aspect_settings() {
  AspectSettings s;
  s.table = {{{0, 0, 420},
              {1, 3600, 420},
              {2, 7200, 420},
              {3, 10800, 420},
              {4, 5400, 420},
              {5, 1800, 120},
              {6, 2700, 120},
              {7, 8100, 120},
              {8, 9000, 120},
              {9, 8640, 120},
              {10, 4320, 120},
              {11, 6480, 120},
              {12, 2160, 120}}};
  s.enabled = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  s.active_count = compute_active_count(s.enabled);
  return s;
}

std::int16_t compute_active_count(const std::array<std::uint8_t, kAspectCount>& enabled) {
  for (int i = kAspectCount - 1; i >= 0; --i)
    if (enabled[static_cast<std::size_t>(i)]) return static_cast<std::int16_t>(i + 1);
  return 0;
}

AspectSettings& aspect_settings() {
  static AspectSettings settings = default_aspect_settings();
  return settings;
}

std::int16_t active_aspect_count() {
  return aspect_settings().active_count;
}

const char* aspect_name(int aspect) {
  if (aspect < 0) return "";
  return kAspectNames[aspect > 13 ? 13 : aspect];
}

std::optional<PairResult> pair_test(const AspectSettings& settings, int a, int b, int orb_override,
                                    int entries) {
  const int s = separation(a, b);
  if (entries > kAspectCount) entries = kAspectCount;
  for (int i = 0; i < entries; ++i) {
    const ASPECT_DEF& def = settings.table[static_cast<std::size_t>(i)];
    const int d = std::abs(s - def.angle);
    const int orb = orb_override != 0 ? orb_override : def.orb;
    if (d <= orb) return PairResult{def.aspect, d};  // the first match wins, enabled or not
  }
  return std::nullopt;
}

void find_aspects(ChartBodies& listed, const ChartBodies& other, const CuspTable& cusps,
                  std::uint16_t flags, Pairing pairing, const AspectSettings& settings) {
  const bool vertex = flags & kOptVertex;
  const bool extended = flags & kOptExtendedAspects;
  const bool no_time = flags & kOptNoBirthTime;
  const bool with_cusps = (flags & kOptHouses) && settings.cusp_aspects != 0;
  const int last_listed = vertex ? kPartOfFortune : kImmumCoeli;
  // Without bit 11 the Vertex and East Point are not computed, so neither is a partner.
  const int last_partner = vertex ? kEastPoint : kPartOfFortune;
  const int entries = extended ? kAspectCount : settings.active_count;
  const ChartBodies& partners = pairing == Pairing::kWithinChart ? listed : other;
  const PairLookup& planet_pairs = pair_lookup(settings, 0, entries);
  const PairLookup& point_pairs = pair_lookup(settings, 300, entries);
  const PairLookup& non_planet_pairs = pair_lookup(settings, settings.non_planet_orb, entries);
  // The cache keeps eight rules and one search takes four: none is replaced while in use.
  const PairLookup& cusp_pairs = pair_lookup(settings, settings.cusp_orb, entries);

  for (int l = 0; l <= last_listed; ++l) listed.clear_aspects(l);
  for (int l = 0; l <= last_listed; ++l) {
    if (no_time && l == kAscendant) continue;
    const PairLookup& with_planet = is_planet(l) ? planet_pairs : point_pairs;
    const int lon = listed[l].longitude;
    const int first = pairing == Pairing::kWithinChart ? l + 1 : 0;
    bool full = false;
    for (int p = first; p <= last_partner && !full; ++p) {
      if (no_time && p == kAscendant) continue;
      if (excluded_pair(l, p)) continue;
      const PairLookup& pairs = is_planet(p) ? with_planet : non_planet_pairs;
      auto r = pairs.test(lon, partners[p].longitude);
      if (!counts(settings, r, extended)) continue;
      listed.append_aspect(l, {static_cast<std::int16_t>(r->aspect), static_cast<std::int16_t>(p),
                               static_cast<std::int16_t>(r->distance / 60)});
      full = listed[l].aspect_count >= kMaxAspects;
    }
    if (!with_cusps) continue;
    for (int k = 1; k <= 12 && !full; ++k) {
      if (excluded_cusp(l, k)) continue;
      auto r = cusp_pairs.test(lon, cusps[static_cast<std::size_t>(k)]);
      if (!counts(settings, r, extended)) continue;
      listed.append_aspect(
          l, {static_cast<std::int16_t>(r->aspect), static_cast<std::int16_t>(cusp_point(k)),
              static_cast<std::int16_t>(r->distance / 60)});
      full = listed[l].aspect_count >= kMaxAspects;
    }
  }
}

}  // namespace velmo::chart
