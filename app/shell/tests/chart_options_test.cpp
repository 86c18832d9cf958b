// The ten chart option records in the settings file.
#include "app/shell/chart_options.h"

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::shell {
namespace {

// Puts the text into a settings file in a fresh directory. The check is an EXPECT because an
// ASSERT cannot be used in a function that returns a value.
std::string ini_path(const std::string& text) {
  const std::string path = velmo::testing::fresh_directory("opts") + "/VELMOW.INI";
  EXPECT_TRUE(platform::write_file_atomic(path, text));
  return path;
}

struct SetupCase {
  const char* text;
  ChartOptionRecord expected;  // from {7, 1, 2, 3}
};

class ParseChartSetup : public ::testing::TestWithParam<SetupCase> {};

// The record starts filled, so a field the text does not reach shows its old value: "33 1" sets
// the first two fields and leaves 2 and 3 in the others.
TEST_P(ParseChartSetup, ReadsAsScanfWould) {
  ChartOptionRecord r{7, 1, 2, 3};
  parse_chart_setup(GetParam().text, r);
  const auto& e = GetParam().expected;
  EXPECT_EQ(r.flags, e.flags) << GetParam().text;
  EXPECT_EQ(r.house_system, e.house_system) << GetParam().text;
  EXPECT_EQ(r.output, e.output) << GetParam().text;
  EXPECT_EQ(r.block_flags, e.block_flags) << GetParam().text;
}

// Values are expected to wrap to their field: -1 becomes 65535 in the unsigned flags, and 65537 -
// 65536 leaves 1. The twenty-digit number is beyond 64 bits, yet must give 65535 and let the 4
// reach the next field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseChartSetup,
    ::testing::Values(SetupCase{"1888 2 3 0", {1888, 2, 3, 0}},
                      SetupCase{"  96\t5   1 8 trailing", {96, 5, 1, 8}},
                      SetupCase{"33 1", {33, 1, 2, 3}},      // the rest keeps its values
                      SetupCase{"33 x 9 9", {33, 1, 2, 3}},  // stops at the first bad word
                      SetupCase{"abc", {7, 1, 2, 3}}, SetupCase{"", {7, 1, 2, 3}},
                      SetupCase{"-1 -2 +3 65537", {65535, -2, 3, 1}},  // kept in 16 bits
                      SetupCase{"99999999999999999999 4", {65535, 4, 2, 3}}));

TEST(ChartOptions, MissingKeysKeepWhatWasThere) {
  ChartOptions options{};
  options[kOptTrans] = {100, 4, 1, 8};
  // Covers a present key, a section without the key and a key with an empty value; the last two
  // must leave their records alone.
  platform::IniFile ini(
      ini_path("[Birth]\nChartSetup=1888 2 3 0\n[Trans]\nOther=1\n[CompTr]\nChartSetup=\n"));
  read_chart_options(ini, options);
  EXPECT_EQ(options[kOptBirth].flags, 1888);
  EXPECT_EQ(options[kOptBirth].house_system, 2);
  EXPECT_EQ(options[kOptTrans].flags, 100);
  EXPECT_EQ(options[kOptTrans].block_flags, 8);
  EXPECT_EQ(options[kOptCompTr].flags, 0);
}

TEST(ChartOptions, WritesAllTenSectionsAndReadsThemBack) {
  ChartOptions options{};
  // Flags from 0x8000 up show that the word is written unsigned. The last record, k = 9, gives
  // 0x8009 = 32777, 9 % 7 = 2, 3 and -9.
  for (int k = 0; k < kChartKindRecords; ++k)
    options[static_cast<std::size_t>(k)] = {static_cast<std::uint16_t>(0x8000 + k),
                                            static_cast<std::int16_t>(k % 7), 3,
                                            static_cast<std::int16_t>(-k)};
  platform::IniFile ini(ini_path("; kept\n"));
  ASSERT_TRUE(write_chart_options(ini, options));
  // A second object over the same path sees what reached the file, not what the first one holds in
  // memory.
  platform::IniFile again(ini.path());
  EXPECT_EQ(again.get_string("Birth", "ChartSetup", ""), "32768 0 3 0");
  EXPECT_EQ(again.get_string("CompTr", "ChartSetup", ""), "32777 2 3 -9");
  const std::vector<std::string> sections = {"Birth", "Compat", "Trans",   "Progr",  "Numer",
                                             "Reloc", "Compos", "FixStar", "ArabPt", "CompTr"};
  // A section's place in the list is its record index, so a changed order would load one chart
  // kind's options into another.
  for (int k = 0; k < kChartKindRecords; ++k)
    EXPECT_EQ(chart_options_section(k), sections[static_cast<std::size_t>(k)]);
  ChartOptions back{};
  read_chart_options(again, back);
  for (int k = 0; k < kChartKindRecords; ++k) {
    EXPECT_EQ(back[static_cast<std::size_t>(k)].flags, options[static_cast<std::size_t>(k)].flags);
    EXPECT_EQ(back[static_cast<std::size_t>(k)].block_flags,
              options[static_cast<std::size_t>(k)].block_flags);
  }
  EXPECT_NE(again.text().find("; kept"), std::string::npos);
}

}  // namespace
}  // namespace velmo::shell
