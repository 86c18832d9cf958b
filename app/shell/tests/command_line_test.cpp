// The desktop program's command line.
#include "app/shell/command_line.h"

#include <gtest/gtest.h>

#include "platform/test_support/test_environment.h"

namespace velmo::shell {
namespace {

struct LineCase {
  const char* text;
  CommandAction action;
  const char* file;
};

class ParseCommandLine : public ::testing::TestWithParam<LineCase> {};

// Accepted and ignored lines alike must not raise a message box.
TEST_P(ParseCommandLine, SwitchAndFile) {
  const auto& c = GetParam();
  const CommandLine r = parse_command_line(c.text);
  EXPECT_EQ(r.action, c.action) << c.text;
  EXPECT_EQ(r.file, c.file) << c.text;
  EXPECT_TRUE(velmo::testing::recorded_messages().messages.empty()) << c.text;
}

// The view switches keep the whole path, while the print and convert switches are expected to give
// the bare file name, with either kind of separator. A word before the switch is passed over, and
// an ignored switch drops its argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLine,
    ::testing::Values(
        LineCase{"", CommandAction::kNone, ""}, LineCase{"CHART.OUT", CommandAction::kNone, ""},
        LineCase{"-vt C:\\VELMOW\\NAT00001.OUT", CommandAction::kViewText,
                 "C:\\VELMOW\\NAT00001.OUT"},
        LineCase{"/vt C:\\VELMOW\\NAT00001.OUT", CommandAction::kViewText,
                 "C:\\VELMOW\\NAT00001.OUT"},
        LineCase{"-vg /home/ann/NAT00001.GRA", CommandAction::kViewGraphic,
                 "/home/ann/NAT00001.GRA"},
        LineCase{"-pt C:\\VELMOW\\NAT00001.OUT", CommandAction::kPrintText, "NAT00001.OUT"},
        LineCase{"-ct /home/ann/charts/NAT00002.OUT", CommandAction::kConvertText, "NAT00002.OUT"},
        LineCase{"-pg NAT00001.GRA", CommandAction::kPrintGraphic, "NAT00001.GRA"},
        LineCase{"velmow -pt A.OUT", CommandAction::kPrintText, "A.OUT"},
        LineCase{"-rb anything", CommandAction::kIgnored, ""},
        LineCase{"-pl anything", CommandAction::kIgnored, ""},
        LineCase{"/a/b -vt X.OUT", CommandAction::kViewText,
                 "X.OUT"}));  // a hyphen wins over a slash

// A known switch without a file, such as "-vt", is as illegal as an unknown one, and "/VT FILE"
// shows that the switch's case counts.
TEST(ParseCommandLine, UnknownSwitchIsReported) {
  for (const char* text : {"-xx FILE", "-vt", "/VT FILE", "-v"}) {
    // Boxes from the earlier texts would otherwise still be recorded, and the count of 1 would
    // fail from the second pass on.
    velmo::testing::recorded_messages().clear();
    EXPECT_EQ(parse_command_line(text).action, CommandAction::kIllegal) << text;
    const auto& boxes = velmo::testing::recorded_messages().messages;
    ASSERT_EQ(boxes.size(), 1u) << text;
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_EQ(boxes[0].text, std::string("Illegal Command Line Argument ") + text);
  }
}

// The result does not depend on whether argv[0] is part of the joined text, since a word before
// the switch is passed over anyway.
TEST(ParseCommandLine, ArgumentsAreJoinedByBlanks) {
  const char* argv[] = {"velmow", "-vt", "NAT00001.OUT"};
  const CommandLine r = parse_command_line(3, argv);
  EXPECT_EQ(r.action, CommandAction::kViewText);
  EXPECT_EQ(r.file, "NAT00001.OUT");
}

}  // namespace
}  // namespace velmo::shell
