// The computed chart's records and the names of bodies, signs and cusps.
#include "app/chart/chart_data.h"

#include <string_view>

namespace velmo::chart {
namespace {

// The position of a name is its Body index, so this order must follow the enum: body 13 reads
// "Medium Coeli".
constexpr const char* kBodyNames[kBodyCount] = {
    "Ascendant",  "Sun",          "Moon",        "Mercury",         "Venus",  "Mars",
    "Jupiter",    "Saturn",       "Uranus",      "Neptune",         "Pluto",  "North Node",
    "South Node", "Medium Coeli", "Immum Coeli", "Part Of Fortune", "Vertex", "East Point"};

constexpr const char* kSignNames[12] = {"Aries",       "Taurus",    "Gemini",   "Cancer",
                                        "Leo",         "Virgo",     "Libra",    "Scorpio",
                                        "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

constexpr const char* kCuspNames[12] = {
    "First House Cusp", "Second House Cusp", "Third House Cusp",    "Fourth House Cusp",
    "Fifth House Cusp", "Sixth House Cusp",  "Seventh House Cusp",  "Eighth House Cusp",
    "Ninth House Cusp", "Tenth House Cusp",  "Eleventh House Cusp", "Twelfth House Cusp"};

}  // namespace

const char* body_name(int body) {
  return body >= 0 && body < kBodyCount ? kBodyNames[body] : "";
}

const char* sign_name(int sign) {
  return sign >= 0 && sign < 12 ? kSignNames[sign] : "";
}

// Points 18..29 become cusp names 0..11 by subtracting 18; 17 still reaches "East Point" through
// body_name, and 30 or a negative point gives "".
const char* point_name(int point) {
  if (point >= cusp_point(1) && point <= cusp_point(12)) return kCuspNames[point - cusp_point(1)];
  return body_name(point);
}

ChartBodies::ChartBodies() {
  clear();
}

ChartBodies::ChartBodies(const ChartBodies& other) : body_(other.body_), lists_(other.lists_) {
  rebind();
}

ChartBodies& ChartBodies::operator=(const ChartBodies& other) {
  if (this != &other) {
    body_ = other.body_;
    lists_ = other.lists_;
    rebind();
  }
  return *this;
}

void ChartBodies::clear() {
  body_ = {};
  for (auto& b : body_) {
    // lists_ keeps its old entries: the zero count and null pointer hide them from aspects(), and
    // append_aspect() overwrites them from slot 0.
    b.aspect_count = 0;
    b.aspects = nullptr;
  }
}

void ChartBodies::clear_aspects(int i) {
  AS_INF& b = (*this)[i];
  b.aspect_count = 0;
  b.aspects = nullptr;
}

bool ChartBodies::append_aspect(int i, ASPECT_ENTRY entry) {
  AS_INF& b = (*this)[i];
  // The count doubles as the next free slot: at 19 the entry takes the last slot, at 20 it is
  // refused. A negative count is refused because it would index before the list.
  if (b.aspect_count < 0 || b.aspect_count >= kMaxAspects) return false;
  auto& list = lists_[static_cast<std::size_t>(i)];
  list[static_cast<std::size_t>(b.aspect_count)] = entry;
  ++b.aspect_count;
  b.aspects = list.data();
  return true;
}

std::span<const ASPECT_ENTRY> ChartBodies::aspects(int i) const {
  const AS_INF& b = (*this)[i];
  if (b.aspect_count <= 0 || !b.aspects) return {};
  // The span comes from lists_, the stored pointer serving only as an emptiness test. A count set
  // above 20 through operator[] is cut here so the span stays inside the list.
  int n = b.aspect_count > kMaxAspects ? kMaxAspects : b.aspect_count;
  return {lists_[static_cast<std::size_t>(i)].data(), static_cast<std::size_t>(n)};
}

// After a copy the pointers still name the other object's storage; point them at ours.
void ChartBodies::rebind() {
  for (std::size_t i = 0; i < body_.size(); ++i) {
    AS_INF& b = body_[i];
    // Callers can write the count through operator[] or data(), so a value outside 0..20 may
    // arrive here; that list is then treated as empty.
    if (b.aspect_count < 0 || b.aspect_count > kMaxAspects) b.aspect_count = 0;
    b.aspects = b.aspect_count > 0 ? lists_[i].data() : nullptr;
  }
}

void CHART_DATA::clear() {
  bodies.clear();
  second_bodies.clear();
  cusps = {};
  second_cusps = {};
  ext = {};
  intercepted = {};
  summary = {};
  second_summary = {};
}

// Null comes back as null, and a name without a reader's form comes back as the same pointer.
const char* reader_name(const char* name) {
  const std::string_view n = name ? name : "";
  if (n == "Immum Coeli") return "Imum Coeli";
  if (n == "Squared") return "Square";
  return name;
}

}  // namespace velmo::chart
