// The engine library exports every operation of its interface by its plain C name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "engine/velmengn.h"

namespace {

const char* const kExported[] = {
    "RADS_2_MINS", "DIV_2_MINUTES", "DEGREES_2_RADS", "ALERT_BOX", "ALERT_BOX_EXT",
    "DO_ERROR", "DO_MEM_ERROR", "INITFP", "KILLFP", "_FPRESET", "SET_QUIT", "_WEP",
    "BASE_JULIAN_DATE", "JULIAN_DATE", "JULIAN_CALC", "JULIAN_UPDATE", "JULIAN_TO_DATE_TIM",
    "BAD_DATE", "BAD_TIME", "ADJ_DATE", "ADJ_TIME", "DAYS_TO_MONTH", "NOON_DATE",
    "SETUP_OBLIQUITY", "SIDEREAL_TIME", "SIDEREAL_2_ANGULAR", "COMP_MED_COELI",
    "CALC_ASCENDANT", "RIGHT_ASC_RADS_TO_SID_TIME", "HS_MIN_TO_TIM", "EQUAL_HOUSE_TABLE",
    "KOCH_HOUSE_TABLE", "PLACIDUS_HOUSE_TABLE", "M_HOUSE", "DO_REGIOMONT_HOUSES",
    "DO_MORINUS_HOUSES", "DO_COMPANUS_HOUSES", "GET_HOUSE_CUSPS", "SUN_MINUTES",
    "MOON_MINUTES", "PLANET_MINUTES", "GET_HELIO_LONG", "DO_EXTENDED_MISC_CALC",
    "MIN_MEDCOELI_TO_RAMC", "HOUSE_TO_RAMC"};

TEST(EngineExports, EveryOperationIsExportedByName) {
  // Keeps the library among the program's dependencies whatever the linker's defaults.
  ASSERT_EQ(RADS_2_MINS(0.0), 0);
  for (const char* name : kExported) EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

}  // namespace
