// The checks of the interpretation texts.
#include <gtest/gtest.h>

#include "tools/text_checks/natal_coverage.h"

TEST(NatalKindOptions, ShippedWord) {
  auto words = velmo::text_checks::natal_kind_options(1888);
  EXPECT_EQ(words[1], 1280);
}
