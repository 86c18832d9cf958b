// The seven house systems in one table: their number (the order of every list of them), the
// system's own name, the usual spelling the command line prints, the names the command line
// accepts, and the engine operation that fills the cusp table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/velmengn.h"

namespace velmo::chart {

struct HouseSystem {
  int number;               // 0..6, the house-system number of the chart options
  const char* name;         // as reports and graphic files write it ("Regiomantanus")
  const char* common_name;  // as velmo chart and velmo angles print it ("Regiomontanus")
  const char* key;          // the command line's name ("m-house")
  const char* alias;        // a second accepted name, or nullptr
  // The engine call: fills the engine's cusp table from the angles (which it may move).
  void (*cusps)(std::int16_t* asc, std::int16_t* mc, const DEG_MIN& latitude);
};

inline constexpr int kHouseSystemCount = 7;
inline constexpr int kPlacidus = 2;

// All seven, in list order.
std::span<const HouseSystem> house_systems();
// The system of a number; nullptr outside 0..6.
const HouseSystem* house_system(int number);
// The system's own name; "" outside 0..6.
const char* house_system_name(int number);
// Runs the engine operation of `number`; a number outside 0..6 runs Morinus, as the chart
// calculation always has.
void run_house_system(int number, std::int16_t* asc, std::int16_t* mc, const DEG_MIN& latitude);
// A command-line name (key or alias, any case) or a digit 0..6.
std::optional<int> parse_house_system(std::string_view text);

}  // namespace velmo::chart
