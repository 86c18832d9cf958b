// Built-in names, their clamping, and the position text.
#include "app/reports/names.h"

#include <gtest/gtest.h>

namespace velmo::reports {
namespace {

// Each row pairs a lookup with the text it must give. An index outside the list ends in one of
// three ways, depending on the lookup: an error word (month 12 gives "Error!", sign 12 gives
// "ERROR!!"), an empty text (time zone 22, motion 3), or the last name (aspect 40 gives "Septile",
// as 13 does). House 0 is empty, while -1 and 13 are errors.
TEST(Names, LookupsClampTheirNumbers) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {month_name(0), "January"},
      {month_name(11), "December"},
      {month_name(12), "Error!"},
      {month_name(-1), "Error!"},
      {sign_name(11), "Pisces"},
      {sign_name(12), "ERROR!!"},
      {sign_name(-3), "ERROR!!"},
      {point_name(15), "Part of Fortune"},
      {point_name(18), "First House Cusp"},
      {point_name(29), "Twelfth House Cusp"},
      {point_name(30), "ERROR!!"},
      {point_name(99), "ERROR!!"},
      {house_ordinal_name(0), ""},
      {house_ordinal_name(12), "Twelfth"},
      {house_ordinal_name(13), "ERROR!!"},
      {house_ordinal_name(-1), "ERROR!!"},
      {aspect_name(4), "Squared"},
      {aspect_name(13), "Septile"},
      {aspect_name(40), "Septile"},
      {sign_abbreviation(4), "LEO"},
      {time_zone_name(21), "Other"},
      {time_zone_name(22), ""},
      {special_code_name(3), "Double British Summer"},
      {rectification_method_name(4), "Use Known Angle"},
      {known_angle_name(14), "Medium Coeli/Midheaven"},
      {known_angle_name(15), "Imum Coeli/Nadir"},
      {house_system_name(5), "Regiomantanus"},
      {motion_name(2), "Still"},
      {motion_name(3), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Positions are minutes of arc, 1800 to a sign and 60 to a degree. 4 * 1800 + 907 is sign 4, Leo,
// with 907 = 15 * 60 + 7 left. 21599 is the last minute of the circle.
TEST(Names, PositionText) {
  EXPECT_EQ(position_text(4 * 1800 + 15 * 60 + 7), "15LEO07");
  EXPECT_EQ(position_text(0), "00ARI00");
  EXPECT_EQ(position_text(21599), "29PIS59");
  EXPECT_EQ(position_text(1800 + 5 * 60 + 30), "05TAU30");
}

}  // namespace
}  // namespace velmo::reports
