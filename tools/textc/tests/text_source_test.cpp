// Placeholder replaced below.
#include <gtest/gtest.h>
TEST(TextSource, Builds) {}
