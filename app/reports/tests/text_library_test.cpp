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

// The directory of one test library, with helpers that write bytes or text into it.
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
  // Writes the pair LIB.TXT and LIB.NDX. An entry is an offset and a length in the text, and the
  // list should have dim1 * dim2 entries, times dim3 when there are three dimensions: six for the
  // defaults.
  Fixture f{testing::fresh_directory(test)};
  f.write("LIB.TXT", text);
  f.write("LIB.NDX", encode_ndx(dims, d1, d2, d3, entries));
  return f;
}

// Copies one entry and returns the text. The status goes to `result` when given: 0 when text was
// written, 1 when nothing was or the write failed.
std::string copy(TextLibraryCache& cache, int slot, int i, int j, int k = 0,
                 int* result = nullptr) {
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
  // A second open doesn't count as a second user: the single close below is enough to take both
  // parts from loaded to cached.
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
  // With the text file gone, the next open can succeed only from the cached memory, and the load
  // count stays at 2.
  std::remove(platform::join_path(f.dir, "LIB.TXT").c_str());
  EXPECT_EQ(cache.open("LIB", 2), a);
  EXPECT_EQ(cache.loads(), 2);
  // Entry (1, 0) is number 1, {5, 5}, the second word.
  EXPECT_EQ(copy(cache, a, 1, 0), "World");

  // Once the system has reclaimed the cached memory the files are read again.
  cache.close(a);
  // The new text has the same length, so the old index still fits, and a changed word shows which
  // copy is in use.
  f.write("LIB.TXT", std::string("HelloThere"));
  // Stands in for the system taking back cached memory. The library must be closed first, because
  // only cached parts are given up.
  cache.discard_cached();
  EXPECT_EQ(cache.open("LIB", 2), a);
  // Two loads from the first open and two more now, index and text again.
  EXPECT_EQ(cache.loads(), 4);
  EXPECT_EQ(copy(cache, a, 1, 0), "There");
  EXPECT_TRUE(recorded_messages().messages.empty());
}

TEST(TextLibrary, EntryNumbersOfTwoAndThreeDimensions) {
  // The arguments are the number of dimensions, the three sizes, then i, j and k: 1 * 3 + 2 = 5,
  // and with a third dimension of 4, 5 * 4 + 3 = 23.
  EXPECT_EQ(ndx_entry_number(2, 3, 2, 0, 2, 1, 0), 5);   // j * dim1 + i
  EXPECT_EQ(ndx_entry_number(3, 3, 2, 4, 2, 1, 3), 23);  // (j * dim1 + i) * dim3 + k
  // From here each call puts one index outside its own dimension, at the size itself or below
  // zero, and gets -1.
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
  // The neighbour, number 22, is an empty entry, so an index off by one would show here.
  EXPECT_EQ(copy(cache, slot, 2, 1, 2), "");
}

TEST(TextLibrary, EntriesThatWriteNothingReturnOne) {
  // Entry 3 holds the whole text on purpose. Index (3, 0) also works out as 0 * 3 + 3 = 3, so it
  // would copy "abcdef" if i weren't checked against its own dimension.
  auto f = make_library("nothing", "abcdef", {{0, 3}, {3, 0}, {3, -2}, {0, 6}, {0, 1}, {0, 1}});
  TextLibraryCache cache(f.dir);
  const int slot = cache.open("LIB", 2);
  ASSERT_GE(slot, 0);
  struct Case {
    int i, j, slot;
    int expected;
    const char* text;
  } cases[] = {
      {0, 0, slot, 0, "abc"},    {1, 0, slot, 1, ""},  // length 0
      {2, 0, slot, 1, ""},                             // negative length
      {0, 1, slot, 0, "abcdef"}, {3, 0, slot, 1, ""},  // one past dimension 1
      {0, 2, slot, 1, ""},                             // one past dimension 2
      {-1, 0, slot, 1, ""},                            // below the range
      {0, 0, -1, 1, ""},                               // no library
      {0, 0, 16, 1, ""},                               // a free slot
  };
  for (const Case& c : cases) {
    // Starts at -1, a value copy_entry doesn't give here, so an unset result can't pass for a real
    // one.
    int r = -1;
    EXPECT_EQ(copy(cache, c.slot, c.i, c.j, 0, &r), c.text) << c.i << "," << c.j;
    EXPECT_EQ(r, c.expected) << c.i << "," << c.j;
  }
  // Two bytes of room for the three of "abc": a failed write gives the same 1 as an empty entry.
  MemoryReportStream full(2);
  EXPECT_EQ(cache.copy_entry(0, 0, 0, slot, full), 1) << "a failed write";
}

TEST(TextLibrary, A70000ByteTextLoadsWholeInNineReads) {
  std::string text(70000, 'x');
  // The last ten bytes differ from the rest, so the copy below proves that the final, partial read
  // landed in the right place.
  text.replace(69990, 10, "0123456789");
  auto f = make_library("big", text, {{69990, 10}, {0, 5}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
  TextLibraryCache cache(f.dir);
  const int slot = cache.open("LIB", 2);
  ASSERT_GE(slot, 0);
  const TEXT_LIBRARY* lib = cache.slot(slot);
  EXPECT_EQ(lib->text.state, kPartLoaded);
  EXPECT_EQ(lib->text.memory.size(), 70000u);
  // The size is rounded up to whole 512-byte units: 137 * 512 = 70144.
  EXPECT_EQ(lib->text.allocated, 70144u);
  // Eight reads of 8192 bytes make 65536, and the remaining 4464 bytes take the ninth.
  EXPECT_EQ(lib->text.load_reads, 9) << "8192-byte reads beyond 65530 bytes";
  EXPECT_EQ(lib->index.load_reads, 1);
  EXPECT_EQ(lib->text.file, nullptr) << "the file is closed once loaded";
  EXPECT_EQ(copy(cache, slot, 0, 0), "0123456789");
  // The shared buffer is needed just for reading from disk, and here both parts are in memory.
  EXPECT_FALSE(cache.has_shared_buffer());
}

// Without memory for it a library works from disk: 6-byte index reads and 512-byte text blocks
// through one shared buffer, the tail cut from a 256- or 512-byte read.
TEST(TextLibrary, WithoutMemoryTheLibraryIsReadFromDisk) {
  std::string text;
  // The alphabet repeats every 26 bytes, which divides neither 256 nor 512, so a block read from
  // the wrong place gives different letters.
  for (int i = 0; i < 3000; ++i) text.push_back(static_cast<char>('a' + i % 26));
  // Lengths just below, at and above the 256- and 512-byte read sizes, and one that needs several
  // blocks.
  const int lengths[] = {1, 256, 257, 511, 512, 513, 1300};
  std::vector<NdxEntry> entries;
  // Starting at 7 and moving by 100 keeps the reads off block boundaries.
  std::uint32_t offset = 7;
  for (int n : lengths) {
    entries.push_back({offset, static_cast<std::int16_t>(n)});
    offset += 100;
  }
  // Seven entries grow to the nine of a 3 x 3 index; number 7 stays empty and number 8 gets the
  // file's last three bytes.
  entries.resize(3 * 3);
  entries[8] = {static_cast<std::uint32_t>(text.size() - 3), 3};  // the tail at the file's end
  auto f = make_library("disk", text, entries, 2, 3, 3);
  TextLibraryCache cache(f.dir);
  // The index takes 9 * 6 = 54 bytes and fits under 256; the 3000-byte text doesn't. The limit has
  // to be set before open, which decides where each part lives.
  cache.set_memory_limit(256);
  const int slot = cache.open("LIB", 2);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(cache.slot(slot)->text.state, kPartOpen);
  EXPECT_EQ(cache.slot(slot)->index.state, kPartLoaded) << "the 54-byte index fits";
  EXPECT_TRUE(cache.has_shared_buffer());
  for (int n = 0; n < 9; ++n) {
    const NdxEntry& e = entries[static_cast<std::size_t>(n)];
    const std::string want =
        e.length > 0 ? text.substr(e.offset, static_cast<std::size_t>(e.length)) : "";
    // n % 3 and n / 3 undo the numbering j * 3 + i, so n walks through the entries in file order.
    EXPECT_EQ(copy(cache, slot, n % 3, n / 3), want) << "entry " << n;
  }
  // The index on disk too.
  TextLibraryCache tiny(f.dir);
  tiny.set_memory_limit(0);
  const int s2 = tiny.open("LIB", 2);
  ASSERT_GE(s2, 0);
  EXPECT_EQ(tiny.slot(s2)->index.state, kPartOpen);
  EXPECT_EQ(copy(tiny, s2, 2, 2), text.substr(text.size() - 3));
  tiny.close(s2);
  // A part read from disk has no memory to keep, so it goes to closed, not cached, and its file is
  // closed with it.
  EXPECT_EQ(tiny.slot(s2)->index.state, kPartClosed);
  EXPECT_EQ(tiny.slot(s2)->index.file, nullptr);
  EXPECT_TRUE(recorded_messages().messages.empty());
}

TEST(TextLibrary, SeventeenSlotsAtMost) {
  Fixture f{testing::fresh_directory("slots")};
  // One library more than there are slots, each with a single one-byte entry.
  for (int i = 0; i < 18; ++i) {
    f.write("L" + std::to_string(i) + ".TXT", std::string("x"));
    f.write("L" + std::to_string(i) + ".NDX",
            encode_ndx(2, 1, 1, 0, std::vector<NdxEntry>{{0, 1}}));
  }
  TextLibraryCache cache(f.dir);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(cache.open("L" + std::to_string(i), 2), i);
  // All seventeen libraries are still open, so no slot can be given up for another name.
  EXPECT_EQ(cache.open("L17", 2), -1);
  EXPECT_EQ(cache.open("L3", 2), 3) << "an open library is still found";
  // Releasing everything drops the slots themselves, so slot(0) is null and numbering starts at 0
  // again.
  cache.release_all();
  EXPECT_EQ(cache.slot(0), nullptr);
  EXPECT_EQ(cache.open("L17", 2), 0);
}

TEST(TextLibrary, NamesThatAreNotPlainFileNamesAreRefused) {
  auto f = make_library("names", "x", {{0, 1}, {}, {}, {}, {}, {}});
  // The cache works one level below the library's directory, so a name with ".." could climb back
  // up to real files if it were accepted.
  TextLibraryCache cache(f.dir + "/sub");
  for (const char* name : {"../names/LIB", "a/b", "", "..", "TENLETTERS"})
    EXPECT_EQ(cache.open(name, 2), -1) << name;
  // The name is good here; it is the dimension count of 4 that is refused.
  EXPECT_EQ(cache.open("LIB", 4), -1);
}

// Damaged or missing files: the system error report names the file; nothing is read outside
// the data.
TEST(TextLibrary, DamagedFilesAreReportedByName) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> ndx;
    bool open_fails;
    const char* named;
  };
  // Bad dimensions or a short header are found at open and blamed on the index. A bad offset or
  // length is found only when the entry is copied, and the report then names the text file, whose
  // ten bytes it exceeds.
  std::vector<Case> cases = {
      {"negative dimension", encode_ndx(2, -3, 2, 0, {}), true, "LIB.NDX"},
      {"zero dimension", encode_ndx(2, 0, 2, 0, {}), true, "LIB.NDX"},
      {"huge dimensions", encode_ndx(2, 32767, 32767, 0, std::vector<NdxEntry>(4)), true,
       "LIB.NDX"},
      {"header cut short", {0x03}, true, "LIB.NDX"},
      {"offset beyond the text", encode_ndx(2, 1, 1, 0, std::vector<NdxEntry>{{4000000000u, 5}}),
       false, "LIB.TXT"},
      {"length beyond the text", encode_ndx(2, 1, 1, 0, std::vector<NdxEntry>{{3, 30000}}), false,
       "LIB.TXT"},
  };
  for (const Case& c : cases) {
    // Each case runs with everything in memory and again with everything on disk, and both ways
    // must give the same result and the same single report.
    for (std::size_t limit : {static_cast<std::size_t>(-1), static_cast<std::size_t>(0)}) {
      Fixture f{testing::fresh_directory("damaged")};
      f.write("LIB.TXT", std::string("0123456789"));
      f.write("LIB.NDX", c.ndx);
      recorded_messages().clear();
      TextLibraryCache cache(f.dir);
      cache.set_memory_limit(limit);
      const int slot = cache.open("LIB", 2);
      if (c.open_fails) {
        EXPECT_EQ(slot, -1) << c.what;
      } else {
        ASSERT_GE(slot, 0) << c.what;
        int r = 0;
        EXPECT_EQ(copy(cache, slot, 0, 0, 0, &r), "") << c.what;
        EXPECT_EQ(r, 1) << c.what;
      }
      // For the entries that open, the one message comes from the copy, so the open itself must
      // have been silent.
      ASSERT_EQ(recorded_messages().messages.size(), 1u) << c.what;
      const auto& m = recorded_messages().messages[0];
      EXPECT_EQ(m.caption, "ERROR!!");
      EXPECT_NE(m.text.find(c.named), std::string::npos) << c.what << ": " << m.text;
    }
  }
}

TEST(TextLibrary, AMissingTextFileIsReportedAndClosesTheIndex) {
  Fixture f{testing::fresh_directory("missing")};
  // Only the index exists, so the open gets halfway and then has to undo its work: the index file
  // is closed and slot 0 loses its name.
  f.write("LIB.NDX", encode_ndx(2, 1, 1, 0, std::vector<NdxEntry>{{0, 1}}));
  TextLibraryCache cache(f.dir);
  EXPECT_EQ(cache.open("LIB", 2), -1);
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_EQ(recorded_messages().messages[0].text,
            "File or Directory Does Not Exist! : " + platform::join_path(f.dir, "LIB.TXT") + " ");
  EXPECT_EQ(cache.slot(0)->name, "") << "the slot is free again";
  EXPECT_EQ(cache.slot(0)->index.file, nullptr);
}

}  // namespace
}  // namespace velmo::reports
