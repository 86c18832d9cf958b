// Extended per-body information: dignities, dwads, navamsas and decanates.
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "engine/velmengn.h"

namespace {

// The values are slots in bodies and ext, and the ruler numbers expected below use the same
// numbering: 5 is Mars, 10 is Pluto. Reordering the entries would change what those expected
// numbers mean.
enum Body {
  kAsc = 0,
  kSun,
  kMoon,
  kMercury,
  kVenus,
  kMars,
  kJupiter,
  kSaturn,
  kUranus,
  kNeptune,
  kPluto,
  kNorthNode,
  kSouthNode,
  kMc
};
enum Sign {
  kAries = 0,
  kTaurus,
  kGemini,
  kCancer,
  kLeo,
  kVirgo,
  kLibra,
  kScorpio,
  kSagittarius,
  kCapricorn,
  kAquarius,
  kPisces
};
// Each flag is its own bit, so one body can carry several at once: Mars at 28° Capricorn is
// exalted on its degree, 4 | 8 = 12.
enum Flag {
  kRuler = 1,
  kDetriment = 2,
  kExalted = 4,
  kExaltationDegree = 8,
  kFall = 16,
  kNearSun = 32,
  kModernRuler = 64
};

// A sign spans 1800 minutes, so 29°59' Pisces is 11 × 1800 + 29 × 60 + 59 = 21599, the last minute
// of the circle, which still fits the int16_t that place stores.
int minutes(int sign, int degree, int minute = 0) {
  return sign * 1800 + degree * 60 + minute;
}

// A chart whose bodies all sit far from the Sun unless a case moves one.
class ExtendedPoints : public ::testing::Test {
 protected:
  // The Sun goes to 11700 minutes and the other slots to 0, which is 165° away. The table tests
  // also call this after each case, so that a body moved by one case is back in place for the
  // next.
  void SetUp() override {
    for (int b = 0; b < 18; ++b) place(b, minutes(kAries, 0));
    place(kSun, minutes(kLibra, 15));
  }
  void place(int body, int longitude) {
    AS_INF& a = bodies[body];
    // Clearing the struct first keeps values of an earlier case out of the fields that are not set
    // below.
    a = AS_INF{};
    a.longitude = static_cast<int16_t>(longitude);
    // Sign, degree and minute are cut from the one longitude so that they agree with it: 21599
    // gives 11, 29 and 59.
    a.sign = static_cast<int16_t>(longitude / 1800);
    a.degree = static_cast<int16_t>(longitude % 1800 / 60);
    a.minute = static_cast<int16_t>(longitude % 60);
  }
  // Hands over both whole arrays, since a body's flags also depend on where the Sun is. The result
  // is a reference into ext, so the next run changes what an earlier reference shows.
  const AS_INF_EXT& run(int body) {
    DO_EXTENDED_MISC_CALC(bodies.data(), ext.data());
    return ext[body];
  }
  std::array<AS_INF, 18> bodies{};
  std::array<AS_INF_EXT, 18> ext{};
};

// The exaltation degree is a whole degree, so the Moon at 3°59' Taurus still counts as being on
// degree 3. The same flag is expected in the opposite sign beside the fall: Mars at 28° Cancer
// gives 16 | 8 = 24.
TEST_F(ExtendedPoints, DignityFlagsOfTheClassicalAndModernRulers) {
  struct Case {
    const char* what;
    int body, longitude, flags;
  } const cases[] = {
      {"Mars at 28° Capricorn: exalted on its degree", kMars, minutes(kCapricorn, 28),
       kExalted | kExaltationDegree},
      {"Mars at 28° Cancer: fall on the exaltation degree", kMars, minutes(kCancer, 28),
       kFall | kExaltationDegree},
      {"Mars at 10° Capricorn", kMars, minutes(kCapricorn, 10), kExalted},
      {"Mars in Aries: ruler and modern ruler", kMars, minutes(kAries, 5), kRuler | kModernRuler},
      {"Mars in Libra: detriment", kMars, minutes(kLibra, 20, 30), kDetriment},
      {"Mars in Scorpio: no modern rulership", kMars, minutes(kScorpio, 1), 0},
      {"Mercury in Virgo: second sign", kMercury, minutes(kVirgo, 3), kRuler | kModernRuler},
      {"Mercury at 15° Sagittarius", kMercury, minutes(kSagittarius, 15),
       kDetriment | kFall | kExaltationDegree},
      {"Mercury in Pisces: detriment of Virgo", kMercury, minutes(kPisces, 2), kDetriment},
      {"Venus at 27° Pisces", kVenus, minutes(kPisces, 27), kExalted | kExaltationDegree},
      {"Venus in Taurus", kVenus, minutes(kTaurus, 0), kRuler | kModernRuler},
      {"Venus in Aries: detriment of Libra", kVenus, minutes(kAries, 12), kDetriment},
      {"Moon at 3° Taurus", kMoon, minutes(kTaurus, 3, 59), kExalted | kExaltationDegree},
      {"Moon in Capricorn: detriment", kMoon, minutes(kCapricorn, 3), kDetriment},
      {"Jupiter in Sagittarius", kJupiter, minutes(kSagittarius, 9), kRuler | kModernRuler},
      {"Jupiter in Pisces: modern ruler is Neptune", kJupiter, minutes(kPisces, 9), 0},
      {"Saturn at 21° Aries: fall", kSaturn, minutes(kAries, 21), kFall | kExaltationDegree},
      {"Uranus in Scorpio: second exaltation", kUranus, minutes(kScorpio, 4), kExalted},
      {"Uranus in Leo: detriment and fall", kUranus, minutes(kLeo, 4), kDetriment | kFall},
      {"Uranus in Aquarius", kUranus, minutes(kAquarius, 0), kRuler | kExalted | kModernRuler},
      {"Neptune in Virgo: detriment", kNeptune, minutes(kVirgo, 0), kDetriment},
      {"Pluto in Scorpio", kPluto, minutes(kScorpio, 29), kRuler | kModernRuler},
      {"North Node at 3° Gemini", kNorthNode, minutes(kGemini, 3), kExalted | kExaltationDegree},
      {"South Node at 3° Gemini: fall", kSouthNode, minutes(kGemini, 3), kFall | kExaltationDegree},
      {"The Ascendant has no dignities", kAsc, minutes(kCapricorn, 28), 0},
      {"The MC has no dignities", kMc, minutes(kLeo, 19), 0},
  };
  for (const Case& c : cases) {
    place(c.body, c.longitude);
    // The near-Sun bit is masked out because some cases land beside the default Sun: Mars at
    // 20°30' Libra is only 5°30' from 15° Libra. That bit has its own test.
    EXPECT_EQ(run(c.body).dignity_flags & ~kNearSun, c.flags) << c.what;
    SetUp();
  }
}

// The limit is 510 minutes and includes its end, so 8°30' sets the flag and 8°31' does not.
// Distance is taken the short way round: 359° and 3° are 21540 and 180 minutes, 21360 apart one
// way but 240 the other. The Sun, at distance 0 from itself, is the exception and gets no flag.
TEST_F(ExtendedPoints, NearTheSunWithinEightAndAHalfDegreesEitherWay) {
  struct Case {
    const char* what;
    int body, longitude, sun, near;
  } const cases[] = {
      {"Mercury 10° ahead", kMercury, minutes(kGemini, 20), minutes(kGemini, 10), 0},
      {"Mercury 8° ahead", kMercury, minutes(kGemini, 18), minutes(kGemini, 10), kNearSun},
      {"Mercury 8° behind", kMercury, minutes(kGemini, 2), minutes(kGemini, 10), kNearSun},
      {"at 359° with the Sun at 3°", kMercury, minutes(kPisces, 29), minutes(kAries, 3), kNearSun},
      {"at 3° with the Sun at 359°", kVenus, minutes(kAries, 3), minutes(kPisces, 29), kNearSun},
      {"exactly 8°30'", kVenus, minutes(kAries, 8, 30), minutes(kAries, 0), kNearSun},
      {"8°31'", kVenus, minutes(kAries, 8, 31), minutes(kAries, 0), 0},
      {"the Ascendant too", kAsc, minutes(kAries, 1), minutes(kAries, 2), kNearSun},
      {"the Sun itself", kSun, minutes(kAries, 1), minutes(kAries, 1), 0},
  };
  for (const Case& c : cases) {
    place(kSun, c.sun);
    place(c.body, c.longitude);
    EXPECT_EQ(run(c.body).dignity_flags & kNearSun, c.near) << c.what;
    SetUp();
  }
}

// Division numbers start at 1 while signs start at 0, so the first navamsa is 1 and its sign is 0.
// A second ruler of -1 means that the sign has only one.
TEST_F(ExtendedPoints, ZeroAriesStartsEveryDivision) {
  place(kJupiter, 0);
  const AS_INF_EXT& e = run(kJupiter);
  EXPECT_EQ(e.dwad, 1);
  EXPECT_EQ(e.dwad_ruler, 5);
  EXPECT_EQ(e.dwad_ruler2, -1);
  EXPECT_EQ(e.navamsa, 1);
  EXPECT_EQ(e.navamsa_sign, kAries);
  EXPECT_EQ(e.decanate, 1);
  EXPECT_EQ(e.decanate_ruler, 5);
  EXPECT_EQ(e.decanate_ruler2, -1);
}

// Classical divisions: dwads run through the signs from the sign itself; navamsas of fire signs
// start in Aries, of earth signs in Capricorn, of air signs in Libra, of water signs in Cancer.
TEST_F(ExtendedPoints, DwadNavamsaAndDecanateRulers) {
  // Taking 15°30' Taurus, 930 minutes into the sign: dwads are 150 minutes, 930 / 150 = 6, so it
  // is the 7th, six signs on in Scorpio with rulers 10 and 5. Navamsas are 200 minutes, 930 / 200
  // = 4, so it is the 5th, counted from Capricorn to Taurus. Decanates are 600 minutes, so it is
  // the 2nd, four signs on in Virgo, ruled by 3.
  struct Case {
    int longitude;
    int dwad, dwad_ruler, dwad_ruler2, navamsa, navamsa_sign, decanate, dec_ruler, dec_ruler2;
  } const cases[] = {
      {minutes(kTaurus, 15, 30), 7, 10, 5, 5, kTaurus, 2, 3, -1},
      {minutes(kPisces, 29, 59), 12, 8, 7, 9, kPisces, 3, 10, 5},
      {minutes(kLeo, 0), 1, 1, -1, 1, kAries, 1, 1, -1},
      {minutes(kScorpio, 3, 20), 2, 6, -1, 2, kLeo, 1, 10, 5},
      {minutes(kAquarius, 26, 40), 11, 6, -1, 9, kGemini, 3, 4, -1},
      {minutes(kAquarius, 5), 3, 5, -1, 2, kScorpio, 1, 8, 7},
      {minutes(kVirgo, 12, 29), 5, 7, -1, 4, kAries, 2, 7, -1},
      {minutes(kGemini, 29, 59), 12, 4, -1, 9, kGemini, 3, 8, 7},
      {minutes(kCapricorn, 20), 9, 3, -1, 7, kCancer, 3, 3, -1},
      {minutes(kPisces, 0), 1, 9, 6, 1, kCancer, 1, 9, 6},
  };
  // A position exactly on a boundary belongs to the later division: 3°20' Scorpio is 200 minutes
  // and already navamsa 2, while 12°29' Virgo, one minute short of 750, is still dwad 5.
  for (const Case& c : cases) {
    place(kSaturn, c.longitude);
    const AS_INF_EXT& e = run(kSaturn);
    EXPECT_EQ(e.dwad, c.dwad) << c.longitude;
    EXPECT_EQ(e.dwad_ruler, c.dwad_ruler) << c.longitude;
    EXPECT_EQ(e.dwad_ruler2, c.dwad_ruler2) << c.longitude;
    EXPECT_EQ(e.navamsa, c.navamsa) << c.longitude;
    EXPECT_EQ(e.navamsa_sign, c.navamsa_sign) << c.longitude;
    EXPECT_EQ(e.decanate, c.decanate) << c.longitude;
    EXPECT_EQ(e.decanate_ruler, c.dec_ruler) << c.longitude;
    EXPECT_EQ(e.decanate_ruler2, c.dec_ruler2) << c.longitude;
  }
}

// The fields are written directly instead of through place, which would make them agree; here
// longitude, sign and degree go wrong independently, in 7 × 7 × 7 = 343 combinations.
TEST_F(ExtendedPoints, BadBodyFieldsStayWithinTheTables) {
  // Besides the int16_t limits, the values sit just outside each valid range: 12 for a sign, 30
  // for a degree, 21600 for a longitude, and -1 for all three.
  const int16_t values[] = {INT16_MIN, -1800, -1, 12, 30, 21600, INT16_MAX};
  for (int16_t lon : values) {
    for (int16_t sign : values) {
      for (int16_t degree : values) {
        // The Sun's slot gets the bad values too, so the distance to the Sun is also computed from
        // them.
        for (int b = 0; b < 18; ++b) {
          bodies[b].longitude = lon;
          bodies[b].sign = sign;
          bodies[b].degree = degree;
        }
        DO_EXTENDED_MISC_CALC(bodies.data(), ext.data());
        for (const AS_INF_EXT& e : ext) {
          ASSERT_TRUE(e.dwad >= 1 && e.dwad <= 12);
          ASSERT_TRUE(e.navamsa >= 1 && e.navamsa <= 9);
          ASSERT_TRUE(e.navamsa_sign >= 0 && e.navamsa_sign <= 11);
          ASSERT_TRUE(e.decanate_ruler >= -1 && e.decanate_ruler <= 10);
          ASSERT_TRUE(e.dwad_ruler >= -1 && e.dwad_ruler <= 10);
        }
      }
    }
  }
}

}  // namespace
