// Unit conversions, the engine's error reports, the math-error boxes and the data-path builder.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "engine/engine_math.h"
#include "engine/engine_state.h"
#include "engine/velmengn.h"
#include "platform/message_sink.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace {

using velmo::engine::engine_state;
using velmo::engine::kPi;
using velmo::engine::MathAbort;
using velmo::testing::recorded_messages;

constexpr double kDegree = kPi / 180;

// RADS_2_MINS scales radians to minutes of arc, adds 0.01 and cuts off the fraction. The small
// addend keeps a value that floating-point error left just under a whole minute from losing that
// minute. The function does no wrapping, so 3 * kPi gives 32400, which still fits below the 16-bit
// limit of 32767.
TEST(Rads2Mins, TruncatesTowardZeroAfterAddingOneHundredthAndKeepsOutOfCircleCounts) {
  struct Case {
    double radians;
    int minutes;
  } const cases[] = {
      {0.0, 0},
      {2 * kPi - 1e-7, 21600},  // within 0.01' below the full circle
      {-0.1, -343},             // -343.76 + 0.01 truncated toward zero
      {kPi, 10800},
      {kPi / 2, 5400},
      {1.0 * kDegree / 60 - 1e-9, 1},  // 0.99999...' + 0.01 reaches 1
      {3 * kPi, 32400},                // not brought into one circle
  };
  for (const Case& c : cases)
    EXPECT_EQ(RADS_2_MINS(c.radians), c.minutes) << "radians " << c.radians;
}

TEST(Rads2Mins, BadRealsGiveADefinedCount) {
  // NaN fails the isfinite check and returns 0 before any cast. -INFINITY leaves by the same path,
  // while 1e300 is still finite after scaling and so reaches the clamp at 1e9.
  EXPECT_EQ(RADS_2_MINS(std::nan("")), 0);
  // Huge values are clamped before the 16-bit conversion; the result is merely defined.
  (void)RADS_2_MINS(1e300);
  (void)RADS_2_MINS(-INFINITY);
}

// The x == 0 rows are answered without a division. The others take atan(y / x) and correct the
// quadrant: y -1, x 1 gives -45 degrees, plus a full circle 315 degrees, or 18900'; y -1, x -1
// gives 45 degrees, plus half a circle 225 degrees, or 13500'.
TEST(Div2Minutes, DirectionOfTheVectorFromThePlusXAxis) {
  struct Case {
    double y, x;
    int minutes;
  } const cases[] = {
      {0, 0, 0},      {1, 0, 5400}, {-1, 0, 16200}, {0, -1, 10800},
      {-1, 1, 18900}, {1, 1, 2700}, {1, -1, 8100},  {-1, -1, 13500},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DIV_2_MINUTES(c.y, c.x), c.minutes) << "y " << c.y << " x " << c.x;
}

TEST(Degrees2Rads, AbsoluteValuesAndReductionAbove360) {
  EXPECT_DOUBLE_EQ(DEGREES_2_RADS(-30, 0), DEGREES_2_RADS(30, 0));
  // Only values above 360 are reduced, so exactly 360 stays a full circle and does not become 0,
  // while 400 becomes 40.
  EXPECT_DOUBLE_EQ(DEGREES_2_RADS(360, 0), 2 * kPi);
  EXPECT_DOUBLE_EQ(DEGREES_2_RADS(400, 0), 40 * kDegree);
  EXPECT_DOUBLE_EQ(DEGREES_2_RADS(0, -30), 0.5 * kDegree);
  EXPECT_DOUBLE_EQ(DEGREES_2_RADS(23, 27), (23 + 27 / 60.0) * kDegree);
  // The most negative 16-bit value has no 16-bit absolute value; the wider one is used.
  EXPECT_DOUBLE_EQ(DEGREES_2_RADS(-32768, 0), (32768 % 360) * kDegree);
}

// last_error lives in the engine's shared state and outlasts a test, so it is zeroed on both
// sides: a test neither starts with an old error nor hands one on.
class EngineErrors : public ::testing::Test {
 protected:
  void SetUp() override { engine_state().last_error = 0; }
  void TearDown() override { engine_state().last_error = 0; }
  // The size check does not stop the test, so an empty list must still yield a valid reference;
  // the static blank message serves for that, and the caller's own text checks then fail too. The
  // reference points into the recorder and must not be used after its next clear().
  const velmo::platform::Message& only_message() {
    EXPECT_EQ(recorded_messages().messages.size(), 1u);
    static velmo::platform::Message none;
    return recorded_messages().messages.empty() ? none : recorded_messages().messages.front();
  }
};

// The rows cover errors with their own text, the numbered system error, an undefined number and
// one the table calls illegal. Each report resets last_error to 0 except 12, out of memory, which
// stays set after its box.
TEST_F(EngineErrors, DoErrorReportsByTheErrorTextTable) {
  struct Case {
    int error;
    const char* text;
    int left_after;
  } const cases[] = {
      {2, "File or Directory Does Not Exist! : /data/ORBITELE.DAT ", 0},
      {13, "Access To File or Device Denied! : /data/ORBITELE.DAT ", 0},
      {33, "/data/ORBITELE.DAT : System Error #33--Call Technical Support With This Error!", 0},
      {3, "UNDEFINED ERROR #3--Call Technical Support With This Error!", 0},
      {39, "ILLEGAL ERROR #39--Call Technical Support With This Error!", 0},
      {12, "Out of Memory Error!", 12},
  };
  for (const Case& c : cases) {
    recorded_messages().clear();
    engine_state().last_error = static_cast<int16_t>(c.error);
    DO_ERROR("/data/ORBITELE.DAT");
    const auto& m = only_message();
    EXPECT_EQ(m.text, c.text) << "error " << c.error;
    EXPECT_EQ(m.caption, "ERROR!!");
    // The mask keeps only bits 4 to 7 of the type, where the icon is coded, so the other flags of
    // the box are not pinned down here.
    EXPECT_EQ(m.type & 0xF0, velmo::platform::kIconStop);
    EXPECT_EQ(engine_state().last_error, c.left_after) << "error " << c.error;
  }
}

TEST_F(EngineErrors, DoErrorWithNoErrorShowsNothing) {
  DO_ERROR("/data/ORBITELE.DAT");
  EXPECT_TRUE(recorded_messages().messages.empty());
}

// The table covers the double and long double wrappers, with arguments just outside and far
// outside -1..1. The NaN row shows that an unordered value also counts as a domain error.
TEST_F(EngineErrors, ArcSineAndArcCosineDomainErrorsShowTheLatitudeBoxAndAbandon) {
  struct Case {
    const char* name;
    double (*call)();
  } const cases[] = {
      {"asin", [] { return velmo::engine::eng_asin(1.5); }},
      {"acos", [] { return velmo::engine::eng_acos(-1.0000001); }},
      {"asinl", [] { return static_cast<double>(velmo::engine::eng_asinl(2.0L)); }},
      {"acosl", [] { return static_cast<double>(velmo::engine::eng_acosl(std::nanl(""))); }},
  };
  for (const Case& c : cases) {
    recorded_messages().clear();
    // The case before leaves 33 here; without this reset the last check of the loop could pass on
    // that old value.
    engine_state().last_error = 0;
    // The flag turns true only if the call returns. A wrapper that fails to throw is then reported
    // by name, and the loop still goes on to the other cases.
    bool after_failing_call = false;
    try {
      c.call();
      after_failing_call = true;
    } catch (const MathAbort& abort) {
      EXPECT_EQ(abort.code(), 3);
      EXPECT_EQ(abort.caption(), "MATH ERROR!!");
    }
    EXPECT_FALSE(after_failing_call) << c.name;
    const auto& m = only_message();
    EXPECT_EQ(m.caption, "MATH ERROR!!") << c.name;
    EXPECT_EQ(m.text, "Too High Latitude for Ascendant, or Too Low Latitude for Vertex!!")
        << c.name;
    EXPECT_EQ(engine_state().last_error, 33) << c.name;
  }
}

TEST_F(EngineErrors, OtherMathErrorsShowTheDetailedBox) {
  EXPECT_THROW(velmo::engine::math_error(velmo::engine::kUnderflow, "powl", 1e-300, 40, 0),
               MathAbort);
  const auto& m = only_message();
  EXPECT_EQ(m.caption, "MATH ERROR!!");
  // The arguments are printed with six decimals, so 1e-300 shows as 0.000000.
  EXPECT_EQ(m.text,
            "Underflow Error in powl--Args are: 0.000000 and 40.000000, retval = 0.000000--Call "
            "Technical Support with These Details!!\n");
  EXPECT_EQ(engine_state().last_error, 33);
}

TEST_F(EngineErrors, SquareRootOfANegativeIsADomainErrorWithTheDetailedBox) {
  EXPECT_THROW(velmo::engine::eng_sqrt(-1), MathAbort);
  // rfind with start position 0 can only match at the beginning, so this is a prefix test; the
  // second argument and the return value in the text are left open.
  EXPECT_EQ(only_message().text.rfind("Domain Error in sqrt--Args are: -1.000000", 0), 0u);
}

// 0 and 7 are the nearest values outside the handled range. For them math_error hands back its
// last argument unchanged, without a box, an exception or a change to last_error.
TEST_F(EngineErrors, ErrorTypesOutsideOneToSixAreHandledSilently) {
  EXPECT_EQ(velmo::engine::math_error(0, "exp", 1, 2, 7.5), 7.5);
  EXPECT_EQ(velmo::engine::math_error(7, "exp", 1, 2, -1.0), -1.0);
  EXPECT_TRUE(recorded_messages().messages.empty());
  EXPECT_EQ(engine_state().last_error, 0);
}

// The data-path builder reads the settings file itself, so each case writes its own.
class DataPath : public ::testing::Test {
 protected:
  // Binary mode keeps the line endings exactly as each case spells them. The temporary stream
  // closes at the end of the statement, so the text is on disk before the path builder reads it.
  void write_settings(const std::string& text) {
    std::ofstream(velmo::platform::settings_file_path(), std::ios::binary | std::ios::trunc)
        << text;
  }
  void TearDown() override { write_settings(""); }
};

TEST_F(DataPath, WithoutTheDataKeyTheOldInstallationFolderIsUsed) {
  write_settings("[Directories]\r\nMain=/elsewhere\r\n");
  EXPECT_EQ(std::string(velmo::engine::data_file_path("ORBITELE.DAT")),
            velmo::platform::main_directory() + "/ORBITELE.DAT");
  // The state keeps the folder in its old DOS spelling, while the returned path has it mapped to
  // the main directory.
  EXPECT_STREQ(engine_state().data_path, "C:\\VELMOW");
}

// The lower-case section and key and the bare LF line ends also show that the lookup ignores case
// and does not need CRLF. All three spellings of the folder must give one single separator before
// the file name.
TEST_F(DataPath, TheDataKeyNamesTheFolderWithOrWithoutItsSeparator) {
  const std::string dir = velmo::testing::fresh_directory("engine-data");
  for (const std::string& value : {dir, dir + "/", dir + "\\"}) {
    write_settings("[directories]\ndata=" + value + "\n");
    EXPECT_EQ(std::string(velmo::engine::data_file_path("ORBITELE.DAT")), dir + "/ORBITELE.DAT")
        << "Data=" << value;
  }
}

// The folder has 201 characters, and the slash plus 117 letters remain. The limit applies to the
// folder alone: the separator and file name are added after the cut.
TEST_F(DataPath, ALongFolderIsCutTo118Characters) {
  const std::string dir = "/" + std::string(200, 'd');
  write_settings("[Directories]\nData=" + dir + "\n");
  std::string path = velmo::engine::data_file_path("ORBITELE.DAT");
  EXPECT_EQ(std::string(engine_state().data_path).size(), 118u);
  EXPECT_EQ(path, dir.substr(0, 118) + "/ORBITELE.DAT");
}

}  // namespace
