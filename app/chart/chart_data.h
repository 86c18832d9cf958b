// The computed chart as the main program keeps it: the body indices, the aspect list entry, the
// cusp table, the summary tallies and CHART_DATA with the storage its aspect lists point into.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/velmengn.h"

// One entry of a body's aspect list. Global, because the engine header declares it there and
// AS_INF points to it.
struct ASPECT_ENTRY {
  std::int16_t aspect;  // aspect number 0..12
  std::int16_t other;   // 0..17 a body, 18..29 house cusps 1..12
  std::int16_t orb;     // distance from exactness in whole degrees
};

namespace velmo::chart {

inline constexpr int kBodyCount = 18;
inline constexpr int kMaxAspects = 20;  // entries of one body's aspect list

// Body indices; 1..10 are the planets.
enum Body : int {
  kAscendant = 0,
  kSun = 1,
  kMoon = 2,
  kMercury = 3,
  kVenus = 4,
  kMars = 5,
  kJupiter = 6,
  kSaturn = 7,
  kUranus = 8,
  kNeptune = 9,
  kPluto = 10,
  kNorthNode = 11,
  kSouthNode = 12,
  kMediumCoeli = 13,
  kImmumCoeli = 14,
  kPartOfFortune = 15,
  kVertex = 16,
  kEastPoint = 17,
};

// Point index of house cusp k (1..12) in an aspect list.
inline constexpr int cusp_point(int k) {
  return 17 + k;
}
inline constexpr bool is_planet(int body) {
  return body >= kSun && body <= kPluto;
}

// "Ascendant" .. "East Point"; signs "Aries" .. "Pisces". Out-of-range indices give "".
const char* body_name(int body);
const char* sign_name(int sign);
// "First House Cusp" .. "Twelfth House Cusp" for point indices 18..29, else the body name.
const char* point_name(int point);
// A built-in name as astrologers write it, for what a person or a script reads ("Imum Coeli",
// "Square"); the built-in names stay the identifiers of the orb and text sources.
const char* reader_name(const char* name);

// Entry 0 repeats the twelfth cusp; entries 1..12 are the cusps of houses 1..12. Entry 1 is -60
// when houses were not computed.
using CuspTable = std::array<std::int16_t, 13>;
inline constexpr std::int16_t kNoHousesMarker = -60;

struct CHART_SUMMARY {
  std::array<std::int16_t, 4> hemisphere{};    // eastern, western, above, below
  std::array<std::int16_t, 2> polarity{};      // odd-numbered signs, even-numbered signs
  std::array<std::int16_t, 4> elements{};      // fire, water, earth, air
  std::array<std::int16_t, 3> qualities{};     // cardinal, fixed, mutable
  std::array<std::int16_t, 3> house_kinds{};   // angular, succedent, cadent
  std::array<std::int16_t, 4> house_groups{};  // 1-5-9, 2-6-10, 3-7-11, 4-8-12
  std::array<std::int16_t, 12> per_sign{};
  std::array<std::int16_t, 13> per_house{};
  std::int16_t oriental_planet = 0;
  std::array<std::int16_t, 13> per_aspect{};
};

// The 18 bodies of one chart and the storage of their aspect lists. Each body's `aspects` points
// into this object's own storage (or is null when its list is empty), also after a copy, so a
// list never outlives or leaks from the chart that holds it.
class ChartBodies {
 public:
  ChartBodies();
  ChartBodies(const ChartBodies& other);
  ChartBodies& operator=(const ChartBodies& other);

  AS_INF& operator[](int i) { return body_[static_cast<std::size_t>(i)]; }
  const AS_INF& operator[](int i) const { return body_[static_cast<std::size_t>(i)]; }
  AS_INF* data() { return body_.data(); }
  const AS_INF* data() const { return body_.data(); }

  // Clears every field of every body, the aspect lists included.
  void clear();
  // Empties one body's aspect list.
  void clear_aspects(int i);
  // Appends to a body's list; false (nothing stored) when the list already holds kMaxAspects.
  bool append_aspect(int i, ASPECT_ENTRY entry);
  std::span<const ASPECT_ENTRY> aspects(int i) const;

 private:
  void rebind();

  std::array<AS_INF, kBodyCount> body_{};
  std::array<std::array<ASPECT_ENTRY, kMaxAspects>, kBodyCount> lists_{};
};

// One computed chart, replaced by each computation.
struct CHART_DATA {
  ChartBodies bodies;         // the first person's (or the transiting) chart
  ChartBodies second_bodies;  // the second person's chart or the transit event
  CuspTable cusps{};
  CuspTable second_cusps{};
  std::array<AS_INF_EXT, kBodyCount> ext{};
  std::array<std::int16_t, 12> intercepted{};  // 1 for a sign that holds no cusp
  CHART_SUMMARY summary;
  CHART_SUMMARY second_summary;

  void clear();
};

}  // namespace velmo::chart
