// Extended information of each chart body from its longitude: dignities (rulership, detriment,
// exaltation, fall, modern rulership, nearness to the Sun), dwad, navamsa and decanate with their
// rulers.
#include <cstdlib>

#include "engine/checked_convert.h"
#include "engine/velmengn.h"

namespace {

constexpr int kBodies = 18;
constexpr int kSun = 1;

// Dignity bits.
constexpr int kRuler = 1;
constexpr int kDetriment = 2;
constexpr int kExalted = 4;
constexpr int kExaltationDegree = 8;
constexpr int kFall = 16;
constexpr int kNearSun = 32;
constexpr int kModernRuler = 64;

// Within this many minutes of the Sun's longitude a body is near the Sun (8°30').
constexpr int kNearSunOrb = 510;

// Signs a body rules, by body 1..10 (index 0 unused); -1 where there is no second one.
constexpr int kRulership[11][2] = {{-1, -1}, {4, -1}, {3, -1},  {2, 5},   {1, 6}, {0, -1},
                                   {8, -1},  {9, -1}, {10, -1}, {11, -1}, {7, -1}};
// Exaltation degree and signs, by body 1..12.
constexpr int kExaltationDeg[13] = {-1, 19, 3, 15, 27, 28, 15, 21, -1, -1, -1, 3, 3};
constexpr int kExaltationSign[13][2] = {{-1, -1}, {0, -1}, {1, -1}, {2, -1}, {11, -1},
                                        {9, -1},  {3, -1}, {6, -1}, {10, 7}, {4, -1},
                                        {11, -1}, {2, -1}, {8, -1}};
// The body ruling each sign 0..11 (modern rulers); the same values serve 1-based signs.
constexpr int kSignRuler[12] = {5, 4, 3, 2, 1, 3, 4, 10, 6, 7, 8, 9};
// Second rulers of the 1-based signs 1..12 (Scorpio, Aquarius, Pisces).
constexpr int kSignRuler2[12] = {-1, -1, -1, -1, -1, -1, -1, 5, -1, -1, 7, 6};
// Signs from each sign to its first navamsa: fire signs start in Aries, earth signs in Capricorn,
// air signs in Libra, water signs in Cancer.
constexpr int kNavamsaStart[12] = {0, 8, 4, 0, 8, 4, 0, 8, 4, 0, 8, 4};
// Decanate rulers by sign × 3 + decanate.
constexpr int kDecanateRuler[36] = {5, 1, 6, 4,  3, 7, 3, 4, 8, 2, 10, 9, 1, 6, 5, 3, 7, 4,
                                    4, 8, 3, 10, 9, 2, 6, 5, 1, 7, 4,  3, 8, 3, 4, 9, 2, 10};
constexpr int kDecanateRuler2[36] = {-1, -1, -1, -1, -1, -1, -1, -1, 7,  -1, 5,  6,
                                     -1, -1, -1, -1, -1, -1, -1, 7,  -1, 5,  6,  -1,
                                     -1, -1, -1, -1, -1, -1, 7,  -1, -1, 6,  -1, 5};

bool valid_sign(int s) {
  return s >= 0 && s <= 11;
}
int opposite(int s) {
  return (s + 6) % 12;
}

// Remainder that stays in 0..n-1 for any value, so table indices do too.
int non_negative_mod(int v, int n) {
  int r = v % n;
  return r < 0 ? r + n : r;
}

int dignity_flags(int body, int longitude, int sign, int degree, int sun_longitude) {
  int flags = 0;
  if (body != kSun) {
    int apart = std::abs(velmo::engine::wrap_minutes(longitude) -
                         velmo::engine::wrap_minutes(sun_longitude));
    if (apart > 10800) apart = 21600 - apart;
    if (apart <= kNearSunOrb) flags |= kNearSun;
  }
  if (!valid_sign(sign)) return flags;
  if (body >= 1 && body <= 10) {
    for (int ruled : kRulership[body]) {
      if (ruled < 0) continue;
      if (sign == ruled) flags |= kRuler;
      if (sign == opposite(ruled)) flags |= kDetriment;
    }
  }
  if (kSignRuler[sign] == body) flags |= kModernRuler;
  if (body >= 1 && body <= 12) {
    for (int exalted : kExaltationSign[body]) {
      if (exalted < 0) continue;
      if (sign == exalted) {
        flags |= kExalted;
        if (degree == kExaltationDeg[body]) flags |= kExaltationDegree;
      }
      if (sign == opposite(exalted)) {
        flags |= kFall;
        if (degree == kExaltationDeg[body]) flags |= kExaltationDegree;
      }
    }
  }
  return flags;
}

}  // namespace

extern "C" void DO_EXTENDED_MISC_CALC(AS_INF* bodies, AS_INF_EXT* ext) {
  const int sun_longitude = bodies[kSun].longitude;
  for (int b = 0; b < kBodies; ++b) {
    const AS_INF& body = bodies[b];
    AS_INF_EXT& e = ext[b];
    const int s = body.sign;
    const int d = body.degree;
    const int in_sign = non_negative_mod(body.longitude, 1800);  // minutes into the sign

    e.dwad = static_cast<int16_t>(in_sign / 150 + 1);
    int dwad_sign = s + in_sign / 150 + 1;  // 1-based
    if (dwad_sign > 12) dwad_sign -= 12;
    bool dwad_known = dwad_sign >= 1 && dwad_sign <= 12;
    e.dwad_ruler = static_cast<int16_t>(dwad_known ? kSignRuler[dwad_sign - 1] : -1);
    e.dwad_ruler2 = static_cast<int16_t>(dwad_known ? kSignRuler2[dwad_sign - 1] : -1);

    e.navamsa = static_cast<int16_t>(in_sign / 200 + 1);
    int start = valid_sign(s) ? kNavamsaStart[s] : 0;
    e.navamsa_sign = static_cast<int16_t>(non_negative_mod(s + in_sign / 200 + start, 12));

    e.dignity_flags = static_cast<int16_t>(dignity_flags(b, body.longitude, s, d, sun_longitude));

    e.decanate = static_cast<int16_t>(d / 10 + 1);
    int index = s * 3 + d / 10;
    bool decanate_known = valid_sign(s) && index >= 0 && index < 36;
    e.decanate_ruler = static_cast<int16_t>(decanate_known ? kDecanateRuler[index] : -1);
    e.decanate_ruler2 = static_cast<int16_t>(decanate_known ? kDecanateRuler2[index] : -1);
  }
}
