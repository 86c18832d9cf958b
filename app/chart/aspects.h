// The aspect machinery: the table of thirteen aspects with their angles and orbs, the enabled
// flags and extra settings an orb record replaces, the pair test and the aspect search that fills
// the bodies' aspect lists.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "app/chart/chart_data.h"

namespace velmo::chart {

inline constexpr int kAspectCount = 13;  // table entries and aspect numbers 0..12

struct ASPECT_DEF {
  std::int16_t aspect;  // aspect number 0..12
  std::int16_t angle;   // exact angle, minutes of arc
  std::int16_t orb;     // minutes of arc
};

// Everything one orb record sets, and the active count derived from it.
struct AspectSettings {
  std::array<ASPECT_DEF, kAspectCount> table{};
  std::array<std::uint8_t, kAspectCount> enabled{};  // by aspect number, nonzero = enabled
  std::int16_t non_planet_orb = 0;  // orb when the partner is a non-planet; 0 = the aspect's own
  std::int16_t cusp_orb = 0;        // orb for aspects to house cusps; 0 = the aspect's own
  std::int16_t cusp_aspects = 0;    // nonzero: aspects to the cusps are searched
  std::int16_t active_count = 0;    // entries the normal search tests
};

// The built-in table: Conjunct..Squared enabled with 7 deg, the minor aspects disabled with 2.
AspectSettings default_aspect_settings();
// The highest enabled aspect number plus one; 0 when none is enabled.
std::int16_t compute_active_count(const std::array<std::uint8_t, kAspectCount>& enabled);

// The process-wide settings in force (compile jobs run one at a time).
AspectSettings& aspect_settings();
std::int16_t active_aspect_count();

// "Conjunct" .. "Decile", and "Septile" for 13; numbers above 13 read as 13, below 0 as "".
const char* aspect_name(int aspect);

struct PairResult {
  int aspect;    // aspect number of the matching table entry
  int distance;  // minutes from exactness
};

// The first of the first `entries` table entries whose angle lies within the orb of the
// separation of a and b (the override orb when nonzero).
std::optional<PairResult> pair_test(const AspectSettings& settings, int a, int b, int orb_override,
                                    int entries);

enum class Pairing { kWithinChart, kBetweenCharts };

// Fills the aspect list of every listed body of `listed`: against the other points of the same
// chart, or against every body of `other` when pairing between two charts; with the cusps of
// `cusps` when option bit 5 and the cusp-aspects setting allow. Reads option bits 5, 7, 11, 12.
void find_aspects(ChartBodies& listed, const ChartBodies& other, const CuspTable& cusps,
                  std::uint16_t flags, Pairing pairing,
                  const AspectSettings& settings = aspect_settings());

}  // namespace velmo::chart
