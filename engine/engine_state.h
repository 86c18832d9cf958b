// The engine's one set of static state, kept from call to call (the engine is not reentrant).
// Internal to the engine and its tests; callers use engine/velmengn.h.
#pragma once

#include <array>
#include <cstdint>

namespace velmo::engine {

// One planet's mean elements for the instant of the chart being computed.
struct ElementSet {
  double mean_longitude_deg = 0;  // L, 0..360
  double daily_motion_deg = 0;    // n (not used by the position computation)
  double perihelion_deg = 0;      // longitude of perihelion
  double eccentricity = 0;
  double inclination_deg = 0;
  double node_deg = 0;            // longitude of the ascending node
  double semi_major_axis = 0;     // AU
  double mean_anomaly_rad = 0;    // M
};

struct EngineState {
  // Obliquity of the ecliptic (SETUP_OBLIQUITY).
  double obliquity_deg = 0, sin_obliquity = 0, cos_obliquity = 1, tan_obliquity = 0;
  // Right ascension of the Medium Coeli (COMP_MED_COELI), radians.
  double ramc_rad = 0;
  // Tangent of the latitude last given to CALC_ASCENDANT; cosine of Campanus's latitude.
  double tan_latitude = 0, cos_latitude = 1;
  // Cusp table: entry 0 repeats cusp 12.
  std::array<std::int16_t, 13> cusp_table{};
  // The Sun's state (SUN_MINUTES), read by the planets.
  double sun_longitude = 0, sun_distance = 1, sun_mean_anomaly = 0;
  // The planets' element sets, alive from Mercury's call to Pluto's.
  std::array<ElementSet, 8> orbital_elements{};
  bool elements_built = false;
  double earth_longitude = 0;
  double last_helio_longitude = 0;
  // JULIAN_DATE's epoch 1989 base, computed on first use.
  double epoch_1989_offset = 0;
  bool epoch_1989_known = false;
  std::int16_t stop_flag = 0;
  std::int16_t last_error = 0;
  // The error number of the last data failure reported (a data file missing, unreadable or
  // damaged; memory), kept until the chart calculation takes it: DO_ERROR clears last_error.
  std::int16_t data_fault = 0;
  void* recovery_point = nullptr;
  bool fp_active = false;
  // The data directory as last read from the settings, at most 118 characters.
  char data_path[119] = {};
};

EngineState& engine_state();

// Path of a file in the engine's data directory: key "Data" of section "Directories" of the
// settings file, default "C:\VELMOW" (the main directory), then the file name.
const char* data_file_path(const char* file_name);

}  // namespace velmo::engine
