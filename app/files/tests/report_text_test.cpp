// The report text encoding's tables and the compressor.
#include "app/files/report_text.h"

#include <gtest/gtest.h>

#include "app/files/report_expansion.h"

namespace velmo::files {
namespace {

// Checks the dictionary, the command characters of the person words and the compressor. Compressed
// text goes back through the real expansion here, so the round trip fails if the compressor and
// the decoder disagree on a byte.
std::string expanded(const std::string& body) {
  files::ParagraphStore store;
  files::expand_report_body(std::span<const std::uint8_t>(
                                reinterpret_cast<const std::uint8_t*>(body.data()), body.size()),
                            files::ExpansionOptions{}, store);
  return store.text();
}

// Codes 19 and 23 share one word, so a word does not lead back to a single code. 0, 10 (the line
// feed) and 32 (the blank) have none.
TEST(ReportText, Dictionary) {
  EXPECT_STREQ(dictionary_word(1), "     ");
  EXPECT_STREQ(dictionary_word(9), "tion");
  EXPECT_STREQ(dictionary_word(19), "or");
  EXPECT_STREQ(dictionary_word(23), "or");
  EXPECT_STREQ(dictionary_word(31), "as");
  EXPECT_EQ(dictionary_word(0), nullptr);
  EXPECT_EQ(dictionary_word(10), nullptr);
  EXPECT_EQ(dictionary_word(32), nullptr);
}

// Words 0 to 6 use '3' to '9' and the count goes on at 'A', skipping the characters between. '@'
// and 'Z' lie just outside the letters and give person 0.
TEST(ReportText, PersonWordCommands) {
  EXPECT_EQ(person_word_command(1, 0), '3');
  EXPECT_EQ(person_word_command(1, 6), '9');
  EXPECT_EQ(person_word_command(1, 7), 'A');
  EXPECT_EQ(person_word_command(1, 15), 'I');
  EXPECT_EQ(person_word_command(2, 0), 'J');
  EXPECT_EQ(person_word_command(2, 15), 'Y');
  int w = -1;
  EXPECT_EQ(person_word_of_command('Y', &w), 2);
  EXPECT_EQ(w, 15);
  EXPECT_EQ(person_word_of_command('@', &w), 0);
  EXPECT_EQ(person_word_of_command('Z', &w), 0);
}

// Compressed text expands to the text it came from, and is shorter.
TEST(ReportText, CompressionRoundTrip) {
  const std::string texts[] = {
      "The companion of your interest will have the tion and the ring.",
      "You are for the sea; This is as it is.     Five blanks and   three.",
      "a b c $ 1 2 3 x! y? (z) end",
      "",
  };
  for (const std::string& t : texts) {
    const std::string c = compress_plain_text(t);
    EXPECT_EQ(expanded(c), t) << t;
    // Very short texts, the empty one above all, may have nothing to save.
    if (t.size() > 10) {
      EXPECT_LT(c.size(), t.size() * 3 / 4) << t;
    }
  }
  EXPECT_EQ(compress_plain_text("e x"), "\xE5x");
  // A dictionary byte does not take the following blank with it, unlike the 'e' above.
  EXPECT_EQ(compress_plain_text("the "), std::string("\x0E ", 2));
}

}  // namespace
}  // namespace velmo::files
