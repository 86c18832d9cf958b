// The text library cache: opening, loading, copying paragraphs and releasing.
#include "app/reports/text_library.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <new>

#include "app/files/file_errors.h"
#include "platform/byte_codec.h"
#include "platform/directories.h"
#include "platform/paths.h"

namespace velmo::reports {
namespace {

// Keeps paragraph libraries in a fixed table of slots, each with an index part and a text part.
// open finds or fills a slot and loads both parts into memory, or leaves a part open for reading
// from disk when memory cannot be had. copy_entry turns the small numbers into an entry, checks
// that entry against the size of the text and writes its bytes to a stream. close ends the use of
// a slot but keeps loaded bytes, so the next open of the same name needs no reading. The state of
// each part steers all of this: copying works only between open and close.
constexpr std::size_t kOneReadLimit = 65530;
constexpr std::size_t kChunk = 8192;
constexpr std::size_t kCopyBlock = 512;

// Returns -1 when the size cannot be had; callers test for a negative size before using it.
long long size_of(std::FILE* f) {
  struct stat st {};
  if (::fstat(::fileno(f), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

// Leaves the part's state alone, because load_part closes the file of a part that stays usable
// from memory. Clearing the pointer makes a second call harmless.
void close_file(LibraryPart& part) {
  if (part.file) std::fclose(part.file);
  part.file = nullptr;
}

}  // namespace

// The entries must come in entry-number order, since their position is their only address. A 12 x
// 10 library has a 4-byte header and 120 entries, 724 bytes in all.
std::vector<std::uint8_t> encode_ndx(int dimensions, int dim1, int dim2, int dim3,
                                     std::span<const NdxEntry> entries) {
  platform::ByteWriter w;
  w.i16(static_cast<std::int16_t>(dim1));
  w.i16(static_cast<std::int16_t>(dim2));
  if (dimensions == 3) w.i16(static_cast<std::int16_t>(dim3));
  for (const NdxEntry& e : entries) {
    w.u32(e.offset);
    w.i16(e.length);
  }
  return w.take();
}

long ndx_entry_number(int dimensions, int dim1, int dim2, int dim3, int minor, int major,
                      int third) {
  if (minor < 0 || major < 0 || minor >= dim1 || major >= dim2) return -1;
  // With dim1 = 12, minor 3 and major 2 give 2 x 12 + 3 = 27. In three dimensions with dim3 = 5
  // and third 4, that becomes 27 x 5 + 4 = 139. With two dimensions, third is ignored.
  long n = static_cast<long>(major) * dim1 + minor;
  if (dimensions == 3) {
    if (third < 0 || third >= dim3) return -1;
    n = n * dim3 + third;
  }
  return n;
}

// Also nullptr before the first open, when the table has no slots yet. The pointer is good only
// until release_all.
const TEXT_LIBRARY* TextLibraryCache::slot(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return nullptr;
  return &slots_[static_cast<std::size_t>(slot)];
}

void TextLibraryCache::close_files(TEXT_LIBRARY& lib) {
  close_file(lib.index);
  close_file(lib.text);
}

// The files are closed first because a part holds a bare FILE pointer, which the assignment would
// overwrite and lose. The empty name then marks the slot as free.
void TextLibraryCache::free_slot(TEXT_LIBRARY& lib) {
  close_files(lib);
  lib = TEXT_LIBRARY{};
}

bool TextLibraryCache::open_part(TEXT_LIBRARY& lib, LibraryPart& part, const char* extension) {
  part.path = platform::join_path(directory_, lib.name + extension);
  // Cleared so that a value left by an earlier call is not taken for the cause of this failure.
  errno = 0;
  part.file = std::fopen(part.path.c_str(), "rb");
  if (!part.file) {
    files::report_file_error(part.path);
    return false;
  }
  // The size is kept because later bounds checks use it while the part works from disk.
  part.file_size = size_of(part.file);
  if (part.file_size < 0) {
    files::report_file_error(part.path);
    close_file(part);
    return false;
  }
  part.state = kPartOpen;
  part.memory.clear();
  part.allocated = 0;
  part.discarded = false;
  return true;
}

// Wraps open_library so that its many failure returns are recorded in one place, including refused
// names and a full table.
int TextLibraryCache::open(std::string_view name, int dimensions) {
  const int slot = open_library(name, dimensions);
  if (slot < 0 && std::find(failed_opens_.begin(), failed_opens_.end(), name) == failed_opens_.end())
    failed_opens_.emplace_back(name);
  return slot;
}

std::vector<std::string> TextLibraryCache::take_failed_opens() {
  // Hands the list over and leaves an empty one, so a name that fails again later is listed again.
  return std::exchange(failed_opens_, {});
}

int TextLibraryCache::open_library(std::string_view name, int dimensions) {
  if (dimensions != 2 && dimensions != 3) return -1;
  // The name becomes a file name in the Data directory: nothing else is accepted.
  if (name.empty() || name.size() > 9 || !platform::is_plain_file_name(name)) return -1;
  if (slots_.empty()) slots_.resize(kSlots);

  // An exact name match is sought over all slots before a free one is taken, so a library is not
  // held twice. Cached libraries keep their slots; when 17 other names fill the table, the open
  // fails.
  int found = -1;
  for (int i = 0; i < kSlots && found < 0; ++i)
    if (slots_[static_cast<std::size_t>(i)].name == name) found = i;
  for (int i = 0; i < kSlots && found < 0; ++i)
    if (slots_[static_cast<std::size_t>(i)].name.empty()) found = i;
  if (found < 0) return -1;
  TEXT_LIBRARY& lib = slots_[static_cast<std::size_t>(found)];
  // Cached memory read with another number of dimensions does not fit this open.
  if (!lib.name.empty() && lib.dimensions != dimensions) free_slot(lib);
  lib.name = std::string(name);
  lib.dimensions = dimensions;

  // A cached part needs no open file here, even if its bytes were discarded: the slot still has
  // its dimensions and path, and load_part reopens the file.
  const bool index_ready = lib.index.state == kPartLoaded || lib.index.state == kPartCached;
  const bool text_ready = lib.text.state == kPartLoaded || lib.text.state == kPartCached;
  if (!index_ready) {
    if (!open_part(lib, lib.index, ".NDX")) {
      free_slot(lib);
      return -1;
    }
    const std::size_t header = 2 * static_cast<std::size_t>(dimensions);
    std::uint8_t head[6] = {};
    errno = 0;
    if (std::fread(head, 1, header, lib.index.file) != header) {
      files::report_file_error(lib.index.path);
      free_slot(lib);
      return -1;
    }
    platform::ByteReader r(head, header);
    lib.dim1 = r.i16();
    lib.dim2 = r.i16();
    lib.dim3 = dimensions == 3 ? r.i16() : 0;
    // Computed in 64 bits, since three 16-bit factors can exceed 32 bits. A 12 x 10 library needs
    // at least 4 + 6 x 120 = 724 bytes; a longer file is accepted.
    const long long entries =
        static_cast<long long>(lib.dim1) * lib.dim2 * (dimensions == 3 ? lib.dim3 : 1);
    if (lib.dim1 <= 0 || lib.dim2 <= 0 || (dimensions == 3 && lib.dim3 <= 0) ||
        static_cast<long long>(header) + 6 * entries > lib.index.file_size) {
      files::report_damaged_file(lib.index.path, "dimensions do not fit the file");
      free_slot(lib);
      return -1;
    }
  }
  if (!text_ready) {
    if (!open_part(lib, lib.text, ".TXT")) {
      free_slot(lib);
      return -1;
    }
  }
  // Opens are not counted. A second open returns the same slot, and a single close then moves it
  // to cached for everyone who uses it.
  if (lib.index.state == kPartLoaded && lib.text.state == kPartLoaded) return found;

  // Cached bytes that are still there become usable by a change of state alone; a discarded or
  // merely open part goes through load_part.
  auto bring_in = [&](LibraryPart& part, std::size_t skip) {
    if (part.state == kPartLoaded) return true;
    if (part.state == kPartCached && !part.discarded) {
      part.state = kPartLoaded;
      return true;
    }
    return load_part(part, skip);
  };
  // The text has no header to skip. If either part fails, the whole slot is freed, so no name
  // stays behind on a half-filled slot.
  if (!bring_in(lib.text, 0) || !bring_in(lib.index, 2 * static_cast<std::size_t>(dimensions))) {
    free_slot(lib);
    return -1;
  }
  if (lib.text.state != kPartLoaded && shared_buffer_.empty())
    shared_buffer_.assign(kSharedBufferSize, 0);
  return found;
}

// True has two meanings, told apart by the state: kPartLoaded when the bytes are in memory,
// kPartOpen when the part is to be read from disk.
bool TextLibraryCache::load_part(LibraryPart& part, std::size_t skip) {
  if (!part.file) {
    errno = 0;
    part.file = std::fopen(part.path.c_str(), "rb");
    if (!part.file) {
      files::report_file_error(part.path);
      return false;
    }
    part.file_size = size_of(part.file);
  }
  part.state = kPartOpen;
  // A size of -1 from size_of fails here too, even with skip 0, so the subtraction below cannot go
  // negative.
  if (part.file_size < static_cast<long long>(skip)) {
    files::report_damaged_file(part.path, "shorter than its header");
    return false;
  }
  const std::size_t n = static_cast<std::size_t>(part.file_size) - skip;
  // Rounds up to a multiple of 256: 1000 bytes count as 1024. The memory limit is compared with
  // this figure, not with n.
  const std::size_t rounded = (n + 255) / 256 * 256;
  if (rounded > memory_limit_) return true;  // works from disk
  try {
    part.memory.assign(n, 0);
  } catch (const std::bad_alloc&) {
    part.memory.clear();
    return true;
  }
  part.allocated = rounded;
  errno = 0;
  if (std::fseek(part.file, static_cast<long>(skip), SEEK_SET) != 0) {
    files::report_file_error(part.path);
    return false;
  }
  int reads = 0;
  std::size_t done = 0;
  // The rounded size is a multiple of 256, so the largest part read at once is 65280 bytes. A part
  // of 70000 bytes takes nine reads: eight of 8192 and one of 4464.
  if (rounded < kOneReadLimit) {
    ++reads;
    done = std::fread(part.memory.data(), 1, n, part.file);
  } else {
    while (done < n) {
      std::size_t want = std::min(kChunk, n - done);
      ++reads;
      std::size_t got = std::fread(part.memory.data() + done, 1, want, part.file);
      done += got;
      if (got != want) break;
    }
  }
  part.load_reads = reads;
  // Catches a short read from either branch; the partial bytes are dropped so that they cannot
  // pass for a loaded part.
  if (done != n) {
    files::report_file_error(part.path);
    part.memory.clear();
    return false;
  }
  close_file(part);
  part.state = kPartLoaded;
  part.discarded = false;
  ++loads_;
  return true;
}

void TextLibraryCache::close(int slot) {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
  TEXT_LIBRARY& lib = slots_[static_cast<std::size_t>(slot)];
  // The parts are handled separately because one may be in memory while the other works from disk.
  // Closing twice changes nothing more.
  for (LibraryPart* part : {&lib.index, &lib.text}) {
    if (part->state == kPartOpen) {
      close_file(*part);
      part->state = kPartClosed;
    } else if (part->state == kPartLoaded) {
      part->state = kPartCached;
    }
  }
}

bool TextLibraryCache::read_entry(TEXT_LIBRARY& lib, long number, NdxEntry& entry) {
  // Memory holds the index without its header, the file has it in front: entry 27 of a
  // two-dimensional library is at 162 in memory and at 166 on disk.
  const std::size_t at = 6 * static_cast<std::size_t>(number);
  if (lib.index.state == kPartLoaded) {
    platform::ByteReader r(lib.index.memory);
    r.seek(at);
    entry.offset = r.u32();
    entry.length = r.i16();
    return r.ok();
  }
  errno = 0;
  const long pos = static_cast<long>(2 * lib.dimensions + at);
  if (!lib.index.file || std::fseek(lib.index.file, pos, SEEK_SET) != 0 ||
      std::fread(lib.entry_buffer, 1, 6, lib.index.file) != 6) {
    files::report_file_error(lib.index.path);
    return false;
  }
  platform::ByteReader r(lib.entry_buffer, 6);
  entry.offset = r.u32();
  entry.length = r.i16();
  return true;
}

bool TextLibraryCache::fetch(TEXT_LIBRARY& lib, int minor, int major, int third, NdxEntry& entry) {
  // Cached parts are refused although their bytes may still be there, because discard_cached can
  // empty them at any time between close and the next open.
  if (lib.index.state == kPartClosed || lib.index.state == kPartCached) return false;
  if (lib.text.state == kPartClosed || lib.text.state == kPartCached) return false;
  long number = ndx_entry_number(lib.dimensions, lib.dim1, lib.dim2, lib.dim3, minor, major, third);
  if (number < 0) return false;
  if (!read_entry(lib, number, entry)) return false;
  if (entry.length <= 0) return false;
  // Added in 64 bits: an offset near the top of the unsigned 32-bit range plus a length would wrap
  // and pass the check. Offset 1000 with length 200 needs a text of at least 1200 bytes.
  const long long end = static_cast<long long>(entry.offset) + entry.length;
  const long long text_size = lib.text.state == kPartLoaded
                                  ? static_cast<long long>(lib.text.memory.size())
                                  : lib.text.file_size;
  if (end > text_size) {
    files::report_damaged_file(lib.text.path, "an entry lies beyond the end of the text");
    return false;
  }
  return true;
}

int TextLibraryCache::copy_entry(int minor, int major, int third, int slot, ReportStream& out) {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return 1;
  TEXT_LIBRARY& lib = slots_[static_cast<std::size_t>(slot)];
  NdxEntry entry;
  if (!fetch(lib, minor, major, third, entry)) return 1;
  const std::size_t length = static_cast<std::size_t>(entry.length);
  if (lib.text.state == kPartLoaded) {
    out.write(lib.text.memory.data() + entry.offset, length);
    return out.error() ? 1 : 0;
  }
  if (shared_buffer_.empty()) shared_buffer_.assign(kSharedBufferSize, 0);
  errno = 0;
  if (!lib.text.file || std::fseek(lib.text.file, static_cast<long>(entry.offset), SEEK_SET) != 0) {
    files::report_file_error(lib.text.path);
    return 1;
  }
  std::size_t left = length;
  // A length of 1300 is written as two blocks of 512, leaving 276; the tail read then asks for 512
  // bytes and writes 276 of them.
  while (left >= kCopyBlock) {
    if (std::fread(shared_buffer_.data(), 1, kCopyBlock, lib.text.file) != kCopyBlock) {
      files::report_file_error(lib.text.path);
      return 1;
    }
    out.write(shared_buffer_.data(), kCopyBlock);
    left -= kCopyBlock;
  }
  if (left > 0) {
    // The tail is read in one 256- or 512-byte read (less at the end of the file) and cut.
    const std::size_t want = left <= 256 ? 256 : 512;
    const std::size_t got = std::fread(shared_buffer_.data(), 1, want, lib.text.file);
    // Fewer bytes than asked for is normal near the end of the file; only fewer than the paragraph
    // needs is a failure.
    if (got < left) {
      files::report_file_error(lib.text.path);
      return 1;
    }
    out.write(shared_buffer_.data(), left);
  }
  return out.error() ? 1 : 0;
}

std::vector<std::uint8_t> TextLibraryCache::entry_bytes(int minor, int major, int third, int slot) {
  // Collecting into a memory stream lets a copy that fails halfway return nothing instead of part
  // of a paragraph.
  MemoryReportStream out;
  if (copy_entry(minor, major, third, slot, out) != 0) return {};
  return std::vector<std::uint8_t>(out.bytes().begin(), out.bytes().end());
}

// Files are closed before the slots go, since destroying a part does not close its file. Slot
// numbers still held by callers are then out of range and refused until a new open rebuilds the
// table.
void TextLibraryCache::release_all() {
  for (TEXT_LIBRARY& lib : slots_) close_files(lib);
  slots_.clear();
  slots_.shrink_to_fit();
  shared_buffer_.clear();
  shared_buffer_.shrink_to_fit();
}

void TextLibraryCache::discard_cached() {
  for (TEXT_LIBRARY& lib : slots_) {
    for (LibraryPart* part : {&lib.index, &lib.text}) {
      if (part->state != kPartCached) continue;
      part->memory.clear();
      part->memory.shrink_to_fit();
      // The state stays kPartCached, so this flag is what tells the next open to read the file
      // again. Parts in use are not touched.
      part->discarded = true;
    }
  }
}

TextLibraryCache& text_libraries() {
  static TextLibraryCache cache;
  static bool located = false;
  // The Data directory is filled in once; a directory set later by a caller, even an empty one, is
  // left as it is.
  if (!located && cache.directory().empty()) {
    cache.set_directory(platform::directories().data);
    located = true;
  }
  return cache;
}

}  // namespace velmo::reports
