// Interpretation text libraries: a ".NDX" index of (offset, length) entries addressed by two or
// three small numbers, and a ".TXT" file of paragraphs in the report text encoding, kept in a
// 17-slot cache between reports.
//
// ".NDX" (little-endian):
//   OFFSET      SIZE   CONTENT
//        0         2   dim1, the minor index range (signed 16-bit)
//        2         2   dim2, the major index range
//        4         2   dim3, the third index range; only in a three-dimensional library
//   4 or 6    6 x n    entries, n = dim1 x dim2 (x dim3); entry (i, j[, k]) is number
//                      j x dim1 + i, or (j x dim1 + i) x dim3 + k
// Each entry:
//        0         4   byte offset of the paragraph in the ".TXT" file (unsigned)
//        4         2   length in bytes (signed; 0 or negative: no text)
// The file does not say how many dimensions it has; the caller says so when opening it.
//
// ".TXT": the paragraphs back to back; the library copies them without interpreting them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/reports/report_stream.h"

namespace velmo::reports {

struct NdxEntry {
  std::uint32_t offset = 0;
  std::int16_t length = 0;
};

// A whole ".NDX" file: the header (2 x dimensions bytes) and the entries in entry-number order.
std::vector<std::uint8_t> encode_ndx(int dimensions, int dim1, int dim2, int dim3,
                                     std::span<const NdxEntry> entries);
// The entry number of (minor, major, third), or -1 when an index is outside its range.
long ndx_entry_number(int dimensions, int dim1, int dim2, int dim3, int minor, int major,
                      int third);

// States of the two parts (index, text) of a library slot.
enum PartState : int { kPartClosed = 0, kPartOpen = 1, kPartLoaded = 2, kPartCached = 3 };

struct LibraryPart {
  int state = kPartClosed;
  std::FILE* file = nullptr;  // the open file; nullptr stands for the old handle -1
  std::string path;
  std::vector<std::uint8_t> memory;  // the loaded bytes (the index without its header)
  std::size_t allocated = 0;         // bytes reserved: the loaded size rounded up to 256
  bool discarded = false;            // cached memory reclaimed while the part was cached
  long long file_size = 0;
  int load_reads = 0;  // reads the last load took
};

struct TEXT_LIBRARY {
  std::string name;  // empty: free slot
  LibraryPart index;
  LibraryPart text;
  int dim1 = 0, dim2 = 0, dim3 = 0;
  int dimensions = 0;
  std::uint8_t entry_buffer[6] = {};
};

class TextLibraryCache {
 public:
  static constexpr int kSlots = 17;
  static constexpr std::size_t kSharedBufferSize = 515;

  // Libraries are looked for in `directory` (the Data directory).
  explicit TextLibraryCache(std::string directory = {}) : directory_(std::move(directory)) {}
  ~TextLibraryCache() { release_all(); }
  TextLibraryCache(const TextLibraryCache&) = delete;
  TextLibraryCache& operator=(const TextLibraryCache&) = delete;

  void set_directory(std::string directory) { directory_ = std::move(directory); }
  const std::string& directory() const { return directory_; }

  // The slot of the library `name` (2 or 3 dimensions), opened and loaded; -1 on failure, which
  // has been reported.
  int open(std::string_view name, int dimensions);
  // The libraries that could not be opened since the last call, in order, each named once; the
  // report leaves their paragraphs out, and a caller that must say so asks here.
  std::vector<std::string> take_failed_opens();
  // Index and text go from open to closed, or from loaded to cached. -1 is ignored.
  void close(int slot);
  // Writes the paragraph of (minor, major, third) to `out`: 0 when written; 1 when the slot is
  // -1 or closed, an index is out of range, the entry has no text, or reading or writing failed.
  int copy_entry(int minor, int major, int third, int slot, ReportStream& out);
  // The paragraph's bytes (for listings and checks); empty under the same conditions.
  std::vector<std::uint8_t> entry_bytes(int minor, int major, int third, int slot);
  // Frees every slot's memory and the cache (program exit).
  void release_all();

  const TEXT_LIBRARY* slot(int slot) const;
  bool has_shared_buffer() const { return !shared_buffer_.empty(); }

  // What the system does under memory pressure: cached memory is reclaimed.
  void discard_cached();
  // Memory blocks larger than this cannot be had (the library then works from disk).
  void set_memory_limit(std::size_t bytes) { memory_limit_ = bytes; }
  // Files loaded into memory so far (for tests and benchmarks).
  int loads() const { return loads_; }

 private:
  bool open_part(TEXT_LIBRARY& lib, LibraryPart& part, const char* extension);
  // Loads the part's file after `skip` header bytes; false on a read error (reported).
  bool load_part(LibraryPart& part, std::size_t skip);
  bool read_entry(TEXT_LIBRARY& lib, long number, NdxEntry& entry);
  bool fetch(TEXT_LIBRARY& lib, int minor, int major, int third, NdxEntry& entry);
  void close_files(TEXT_LIBRARY& lib);
  void free_slot(TEXT_LIBRARY& lib);

  int open_library(std::string_view name, int dimensions);

  std::string directory_;
  std::vector<TEXT_LIBRARY> slots_;  // created on first use
  std::vector<std::string> failed_opens_;
  std::vector<std::uint8_t> shared_buffer_;
  std::size_t memory_limit_ = static_cast<std::size_t>(-1);
  int loads_ = 0;
};

// The process-wide cache the reports use; its directory is the Data directory.
TextLibraryCache& text_libraries();

}  // namespace velmo::reports
