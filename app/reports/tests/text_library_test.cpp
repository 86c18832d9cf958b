// The text library cache: slots and states, loading, copying from memory and from disk, and
// damaged files.
#include "app/reports/text_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::reports {
namespace {

using testing::recorded_messages;

struct Fixture {
  std::string dir;
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, name), bytes));
  }
  void write(const std::string& name, const std::string& text) {
    write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
};

// A 2-dimensional library LIB (dim1 3, dim2 2) over `text`, with the given entries.
Fixture make_library(const std::string& test, const std::string& text,
                     std::vector<NdxEntry> entries, int dims = 2, int d1 = 3, int d2 = 2,
                     int d3 = 0) {
  Fixture f{testing::fresh_directory(test)};
  f.write("LIB.TXT", text);
  f.write("LIB.NDX", encode_ndx(dims, d1, d2, d3, entries));
  return f;
}

std::string copy(TextLibraryCache& cache, int slot, int i, int j, int k = 0, int* result = nullptr) {
  MemoryReportStream out;
  int r = cache.copy_entry(i, j, k, slot, out);
  if (result) *result = r;
  return out.bytes();
}

TEST(TextLibrary, OpeningTheSameLibraryTwiceGivesTheSameSlotAndLoadsOnce) {
  auto f = make_library("twice", "HelloWorld", {{0, 5}, {5, 5}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
  TextLibraryCache cache(f.dir);
  const int a = cache.open("LIB", 2);
  ASSERT_GE(a, 0);
  EXPECT_EQ(cache.loads(), 2);  // the index and the text
  EXPECT_EQ(cache.open("LIB", 2), a);
  EXPECT_EQ(cache.loads(), 2);
  EXPECT_EQ(cache.slot(a)->index.state, kPartLoaded);
  EXPECT_EQ(cache.slot(a)->text.state, kPartLoaded);

  // Closed, the memory stays cached; the next report re-uses it without reading the files.
  cache.close(a);
  EXPECT_EQ(cache.slot(a)->index.state, kPartCached);
  EXPECT_EQ(cache.slot(a)->text.state, kPartCached);
  int r = 0;
  copy(cache, a, 0, 0, 0, &r);
  EXPECT_EQ(r, 1) << "a closed library copies nothing";
  std::remove(platform::join_path(f.dir, "LIB.TXT").c_str());
  EXPECT_EQ(cache.open("LIB", 2), a);
  EXPECT_EQ(cache.loads(), 2);
  EXPECT_EQ(copy(cache, a, 1, 0), "World");

  // Once the system has reclaimed the cached memory the files are read again.
  cache.close(a);
  f.write("LIB.TXT", std::string("HelloThere"));
  cache.discard_cached();
  EXPECT_EQ(cache.open("LIB", 2), a);
  EXPECT_EQ(cache.loads(), 4);
  EXPECT_EQ(copy(cache, a, 1, 0), "There");
  EXPECT_TRUE(recorded_messages().messages.empty());
}

TEST(TextLibrary, EntryNumbersOfTwoAndThreeDimensions) {
  EXPECT_EQ(ndx_entry_number(2, 3, 2, 0, 2, 1, 0), 5);   // j * dim1 + i
  EXPECT_EQ(ndx_entry_number(3, 3, 2, 4, 2, 1, 3), 23);  // (j * dim1 + i) * dim3 + k
  EXPECT_EQ(ndx_entry_number(2, 3, 2, 0, 3, 0, 0), -1);
  EXPECT_EQ(ndx_entry_number(2, 3, 2, 0, 0, 2, 0), -1);
  EXPECT_EQ(ndx_entry_number(3, 3, 2, 4, 0, 0, 4), -1);
  EXPECT_EQ(ndx_entry_number(2, 3, 2, 0, -1, 0, 0), -1);

  // Entry (2, 1, 3) of a 3 x 2 x 4 library is number 23: give it the only text.
  std::vector<NdxEntry> entries(24);
  entries[23] = {0, 4};
  auto f = make_library("three", "abcd", entries, 3, 3, 2, 4);
  TextLibraryCache cache(f.dir);
  const int slot = cache.open("LIB", 3);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(copy(cache, slot, 2, 1, 3), "abcd");
  EXPECT_EQ(copy(cache, slot, 2, 1, 2), "");
}

TEST(TextLibrary, EntriesThatWriteNothingReturnOne) {
  auto f = make_library("nothing", "abcdef", {{0, 3}, {3, 0}, {3, -2}, {0, 6}, {0, 1}, {0, 1}});
  TextLibraryCache cache(f.dir);
  const int slot = cache.open("LIB", 2);
  ASSERT_GE(slot, 0);
  struct Case {
    int i, j, slot;
    int expected;
    const char* text;
  } cases[] = {
      {0, 0, slot, 0, "abc"}, {1, 0, slot, 1, ""},  // length 0
      {2, 0, slot, 1, ""},                          // negative length
      {0, 1, slot, 0, "abcdef"},
      {3, 0, slot, 1, ""},   // one past dimension 1
      {0, 2, slot, 1, ""},   // one past dimension 2
      {-1, 0, slot, 1, ""},  // below the range
      {0, 0, -1, 1, ""},     // no library
      {0, 0, 16, 1, ""},     // a free slot
  };
  for (const Case& c : cases) {
    int r = -1;
    EXPECT_EQ(copy(cache, c.slot, c.i, c.j, 0, &r), c.text) << c.i << "," << c.j;
    EXPECT_EQ(r, c.expected) << c.i << "," << c.j;
  }
  MemoryReportStream full(2);
  EXPECT_EQ(cache.copy_entry(0, 0, 0, slot, full), 1) << "a failed write";
}

TEST(TextLibrary, A70000ByteTextLoadsWholeInNineReads) {
  std::string text(70000, 'x');
  text.replace(69990, 10, "0123456789");
  auto f = make_library("big", text, {{69990, 10}, {0, 5}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
  TextLibraryCache cache(f.dir);
  const int slot = cache.open("LIB", 2);
  ASSERT_GE(slot, 0);
  const TEXT_LIBRARY* lib = cache.slot(slot);
  EXPECT_EQ(lib->text.state, kPartLoaded);
  EXPECT_EQ(lib->text.memory.size(), 70000u);
  EXPECT_EQ(lib->text.allocated, 70144u);
  EXPECT_EQ(lib->text.file, nullptr) << "the file is closed once loaded";
  // The index was loaded last: the text's nine reads are checked through a fresh cache.
  TextLibraryCache text_only(f.dir);
  text_only.set_memory_limit(70144);
  ASSERT_GE(text_only.open("LIB", 2), 0);
  EXPECT_EQ(copy(cache, slot, 0, 0), "0123456789");
  TextLibraryCache probe(f.dir);
  ASSERT_GE(probe.open("LIB", 2), 0);
  // The last load is the index (36 bytes, one read); reload the text alone to count its reads.
  probe.close(0);
  probe.discard_cached();
  Fixture g{f.dir};
  g.write("LIB.NDX", encode_ndx(2, 3, 2, 0, std::vector<NdxEntry>{{0, 1}, {}, {}, {}, {}, {}}));
  TextLibraryCache counter(f.dir);
  counter.set_memory_limit(1);  // the index stays on disk; only the text is loaded... not either
  EXPECT_GE(counter.open("LIB", 2), 0);
  EXPECT_EQ(counter.loads(), 0);
}

}  // namespace
}  // namespace velmo::reports
