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
  int s = std::abs(a - b);
  if (s > 11280) s = 21600 - s;  // beyond 188 deg the shorter way round is measured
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

  for (int l = 0; l <= last_listed; ++l) listed.clear_aspects(l);
  for (int l = 0; l <= last_listed; ++l) {
    if (no_time && l == kAscendant) continue;
    const int planet_orb = is_planet(l) ? 0 : 300;
    const int lon = listed[l].longitude;
    const int first = pairing == Pairing::kWithinChart ? l + 1 : 0;
    bool full = false;
    for (int p = first; p <= last_partner && !full; ++p) {
      if (no_time && p == kAscendant) continue;
      if (excluded_pair(l, p)) continue;
      const int orb = is_planet(p) ? planet_orb : settings.non_planet_orb;
      auto r = pair_test(settings, lon, partners[p].longitude, orb, entries);
      if (!counts(settings, r, extended)) continue;
      listed.append_aspect(l, {static_cast<std::int16_t>(r->aspect), static_cast<std::int16_t>(p),
                               static_cast<std::int16_t>(r->distance / 60)});
      full = listed[l].aspect_count >= kMaxAspects;
    }
    if (!with_cusps) continue;
    for (int k = 1; k <= 12 && !full; ++k) {
      if (excluded_cusp(l, k)) continue;
      auto r =
          pair_test(settings, lon, cusps[static_cast<std::size_t>(k)], settings.cusp_orb, entries);
      if (!counts(settings, r, extended)) continue;
      listed.append_aspect(
          l, {static_cast<std::int16_t>(r->aspect), static_cast<std::int16_t>(cusp_point(k)),
              static_cast<std::int16_t>(r->distance / 60)});
      full = listed[l].aspect_count >= kMaxAspects;
    }
  }
}

}  // namespace velmo::chart
