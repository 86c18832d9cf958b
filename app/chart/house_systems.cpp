// The house-system table.
#include "app/chart/house_systems.h"

#include <array>
#include <cctype>
#include <string>

namespace velmo::chart {
namespace {

// Maps a house-system number to its names and to a call that fills the engine's cusp table. Number
// lookup indexes this array directly, so each entry must sit at the position equal to its number.
// The lambdas give engine operations with different parameters one signature; Campanus alone also
// takes the latitude's degrees and minutes. Text from the command line is turned into a number
// first, and that number then selects the entry to run.
constexpr std::array<HouseSystem, kHouseSystemCount> kSystems = {{
    {0, "Equal House", "Equal House", "equal", "equal-house",
     [](std::int16_t* a, std::int16_t* m, const DEG_MIN& l) {
       EQUAL_HOUSE_TABLE(a, m, l.direction);
     }},
    {1, "Koch", "Koch", "koch", nullptr,
     [](std::int16_t* a, std::int16_t* m, const DEG_MIN& l) {
       KOCH_HOUSE_TABLE(a, m, l.direction);
     }},
    {2, "Placidus", "Placidus", "placidus", nullptr,
     [](std::int16_t* a, std::int16_t* m, const DEG_MIN& l) {
       PLACIDUS_HOUSE_TABLE(a, m, l.direction);
     }},
    {3, "M House", "M House", "m-house", "mhouse",
     [](std::int16_t* a, std::int16_t* m, const DEG_MIN& l) { M_HOUSE(a, m, l.direction); }},
    {4, "Campanus", "Campanus", "campanus", nullptr,
     [](std::int16_t* a, std::int16_t* m, const DEG_MIN& l) {
       DO_COMPANUS_HOUSES(a, m, l.degrees, l.minutes, l.direction);
     }},
    // The system's own texts have always spelt it "Regiomantanus"; stored reports and graphic
    // files carry that spelling, so it stays.
    {5, "Regiomantanus", "Regiomontanus", "regiomontanus", "regiomantanus",
     [](std::int16_t* a, std::int16_t* m, const DEG_MIN& l) {
       DO_REGIOMONT_HOUSES(a, m, l.direction);
     }},
    {6, "Morinus", "Morinus", "morinus", nullptr,
     [](std::int16_t* a, std::int16_t* m, const DEG_MIN& l) {
       DO_MORINUS_HOUSES(a, m, l.direction);
     }},
}};

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const HouseSystem> house_systems() {
  return kSystems;
}

const HouseSystem* house_system(int number) {
  return number >= 0 && number < kHouseSystemCount ? &kSystems[static_cast<std::size_t>(number)]
                                                   : nullptr;
}

const char* house_system_name(int number) {
  const HouseSystem* s = house_system(number);
  return s ? s->name : "";
}

void run_house_system(int number, std::int16_t* asc, std::int16_t* mc, const DEG_MIN& latitude) {
  // The fallback takes the last entry, so Morinus must stay at the end of the table.
  const HouseSystem* s = house_system(number);
  (s ? *s : kSystems.back()).cusps(asc, mc, latitude);
}

std::optional<int> parse_house_system(std::string_view text) {
  std::string s(text);
  // Only the input is lowered, so keys and aliases must be written in lower case. The unsigned
  // char cast keeps bytes above 127 valid for tolower.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A lone digit is taken as the number itself; "7" fails here, matches no name and gives nullopt.
  if (s.size() == 1 && s[0] >= '0' && s[0] < '0' + kHouseSystemCount) return s[0] - '0';
  for (const HouseSystem& h : kSystems)
    if (s == h.key || (h.alias && s == h.alias)) return h.number;
  return std::nullopt;
}

}  // namespace velmo::chart
