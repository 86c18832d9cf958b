// Chart file headers and chart data blocks.
#include "app/files/chart_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "app/files/file_errors.h"
#include "platform/byte_codec.h"
#include "platform/code_page.h"

namespace velmo::files {
namespace {

using platform::ByteReader;
using platform::ByteWriter;

bool same(std::span<const std::uint8_t> a, const std::array<std::uint8_t, 9>& b) {
  // The size test must come first, because the comparison reads nine bytes of a span that may come
  // from a shorter file.
  return a.size() >= 9 && std::equal(b.begin(), b.end(), a.begin());
}

// The signature of a generation, its zero byte and the entry as that generation stores it.
template <std::size_t N>
std::vector<std::uint8_t> with_signature(HeaderKind kind,
                                         const std::array<std::uint8_t, N>& entry) {
  const auto& sig = kind == HeaderKind::kFirstGeneration    ? kFirstGenerationSignature
                    : kind == HeaderKind::kSecondGeneration ? kSecondGenerationSignature
                                                            : kReportSignature;
  std::vector<std::uint8_t> out(sig.begin(), sig.end());
  // The zero byte fills the signature field to 10 bytes, so the entry starts at offset 10: 10 + 78
  // gives the 88-byte first-generation header, 10 + 126 the 136-byte one.
  out.push_back(0);
  out.insert(out.end(), entry.begin(), entry.end());
  return out;
}

// One block of the chart data: a record of `size` bytes, read and written through its codec.
struct BlockSlot {
  std::size_t size;
  // Both functions hold a reference to the record they were made for, so a slot must not outlive
  // its SessionBlocks.
  std::function<std::vector<std::uint8_t>()> get;
  std::function<void(std::span<const std::uint8_t>)> set;
};

template <std::size_t N>
BlockSlot array_slot(std::array<std::uint8_t, N>& a) {
  return {N, [&a] { return std::vector<std::uint8_t>(a.begin(), a.end()); },
          [&a](std::span<const std::uint8_t> b) { std::copy(b.begin(), b.end(), a.begin()); }};
}

BlockSlot birth_slot(chart::BIRTH_REC& r) {
  return {chart::kBirthRecSize,
          [&r] {
            auto e = chart::encode_birth_rec(r);
            return std::vector<std::uint8_t>(e.begin(), e.end());
          },
          [&r](std::span<const std::uint8_t> b) { chart::decode_birth_rec(b, r); }};
}

BlockSlot rect_slot(chart::RECT_REC& r) {
  return {chart::kRectRecSize,
          [&r] {
            auto e = chart::encode_rect_rec(r);
            return std::vector<std::uint8_t>(e.begin(), e.end());
          },
          [&r](std::span<const std::uint8_t> b) { chart::decode_rect_rec(b, r); }};
}

// The order of the pushes is the order of the blocks in the file. Encoding and decoding both walk
// this list, so a change here changes the format for both, and chart_data_size must follow it.
std::vector<BlockSlot> block_slots(std::uint16_t flags, SessionBlocks& b) {
  std::vector<BlockSlot> slots;
  slots.push_back(birth_slot(b.first));
  slots.push_back(rect_slot(b.first_rect));
  if (flags & kBlockLocation) slots.push_back(array_slot(b.block130));
  if (flags & kBlockSession20) slots.push_back(array_slot(b.block20));
  // Either flag brings in the second person, and both together still give one pair of blocks.
  if (flags & (kBlockCompat | kBlockSecondPerson)) {
    slots.push_back(birth_slot(b.second));
    slots.push_back(rect_slot(b.second_rect));
  }
  if (flags & kBlockTransit) {
    slots.push_back(birth_slot(b.event));
    slots.push_back(array_slot(b.transit));
  }
  if (flags & kBlockSession36) slots.push_back(array_slot(b.block36));
  return slots;
}

}  // namespace

std::size_t chart_data_size(std::uint16_t flags) {
  // Each figure includes the 2-byte length before every block: 248 is (2 + 220) + (2 + 24), and
  // the transit's 236 is (2 + 220) + (2 + 12).
  std::size_t n = 248;
  if (flags & kBlockLocation) n += 132;
  if (flags & kBlockSession20) n += 22;
  if (flags & (kBlockCompat | kBlockSecondPerson)) n += 248;
  if (flags & kBlockTransit) n += 236;
  if (flags & kBlockSession36) n += 38;
  return n;
}

std::vector<std::uint8_t> encode_chart_data_blocks(std::uint16_t flags,
                                                   const SessionBlocks& blocks) {
  SessionBlocks copy = blocks;  // the slots bind to a mutable record
  ByteWriter w(chart_data_size(flags));
  for (const BlockSlot& slot : block_slots(flags, copy)) {
    std::vector<std::uint8_t> bytes = slot.get();
    w.u16(static_cast<std::uint16_t>(bytes.size()));
    w.bytes(bytes.data(), bytes.size());
  }
  return w.take();
}

bool decode_chart_data_blocks(std::uint16_t flags, std::span<const std::uint8_t> data,
                              SessionBlocks& blocks, std::string* problem) {
  ByteReader r(data);
  for (const BlockSlot& slot : block_slots(flags, blocks)) {
    const std::size_t length = r.u16();
    // The first test catches a missing length word, the second a length larger than the bytes
    // left. Both must pass before the record is touched.
    if (!r.ok() || !r.has(length)) {
      if (problem) *problem = "chart data blocks run past their end";
      return false;
    }
    // Decoding starts from the record's present bytes, so a short block changes just the front.
    // With 200 bytes stored for a 220-byte record, the last 20 keep their current values.
    std::vector<std::uint8_t> record = slot.get();
    const std::size_t take = std::min(length, slot.size);
    r.bytes_into(record.data(), take);
    // Skipping the surplus puts the reader on the next length word. A 30-byte block for a 24-byte
    // record gives 24 bytes to the record and skips 6.
    r.skip(length - take);
    slot.set(record);
  }
  return true;
}

HeaderKind signature_kind(std::span<const std::uint8_t> b) {
  if (same(b, kFirstGenerationSignature)) return HeaderKind::kFirstGeneration;
  if (same(b, kSecondGenerationSignature)) return HeaderKind::kSecondGeneration;
  if (same(b, kReportSignature)) return HeaderKind::kReport;
  return HeaderKind::kNone;
}

std::optional<ChartFileHeader> parse_chart_file_header(std::span<const std::uint8_t> bytes,
                                                       std::string* problem) {
  ChartFileHeader h;
  h.kind = signature_kind(bytes);
  auto cut_short = [&]() -> std::optional<ChartFileHeader> {
    if (problem) *problem = "chart file header cut short";
    return std::nullopt;
  };
  switch (h.kind) {
    // An unknown signature is no failure: the header comes back with kNone and the whole file
    // counts as body, so callers have to look at the kind.
    case HeaderKind::kNone:
      h.body_offset = 0;
      return h;
    case HeaderKind::kFirstGeneration:
      if (bytes.size() < kFirstGenerationHeaderSize) return cut_short();
      decode_old_file_list_entry(bytes.subspan(10), h.old_entry);
      h.entry = from_old_entry(h.old_entry);
      h.stored_entry = h.entry;
      h.body_offset = kFirstGenerationHeaderSize;
      return h;
    case HeaderKind::kSecondGeneration:
    case HeaderKind::kReport: {
      if (bytes.size() < kChartHeaderSize) return cut_short();
      decode_file_list_entry(bytes.subspan(10), h.stored_entry);
      // Second-generation files hold OEM texts and are converted for use. The stored form is kept
      // beside the result so that the header can be written back unconverted.
      h.entry = h.kind == HeaderKind::kSecondGeneration ? entry_texts_to_ansi(h.stored_entry)
                                                        : h.stored_entry;
      // A graphic chart file continues with its own header here; its readers stop at 136.
      if (bytes.size() >= kReportHeaderSize) {
        // When the input has 136 to 139 bytes this step is passed over, and the flags and data
        // size stay 0.
        ByteReader r(bytes.subspan(kChartHeaderSize, 4));
        h.block_flags = r.u16();
        h.data_size = r.u16();
      }
      h.data_offset = kReportHeaderSize;
      // With just the first person's blocks N is 248, so the body starts at 140 + 248 = 388.
      h.body_offset = kReportHeaderSize + h.data_size;
      return h;
    }
  }
  return h;
}

std::array<std::uint8_t, kChartHeaderSize> encode_chart_header(const FILE_LIST_ENTRY& e) {
  // Zero-filling the array also supplies byte 9, which neither copy below writes.
  std::array<std::uint8_t, kChartHeaderSize> out{};
  std::copy(kReportSignature.begin(), kReportSignature.end(), out.begin());
  auto entry = encode_file_list_entry(e);
  std::copy(entry.begin(), entry.end(), out.begin() + 10);
  return out;
}

// The entry is taken in the system's own form and converted to what the generation stores, so the
// result has the length of the header it replaces.
std::vector<std::uint8_t> encode_header_in_generation(HeaderKind kind, const FILE_LIST_ENTRY& e) {
  switch (kind) {
    case HeaderKind::kFirstGeneration:
      return with_signature(kind, encode_old_file_list_entry(to_old_entry(e)));
    case HeaderKind::kSecondGeneration:
      return with_signature(kind, encode_file_list_entry(entry_texts_to_oem(e)));
    case HeaderKind::kReport:
      return with_signature(kind, encode_file_list_entry(e));
    case HeaderKind::kNone:
      break;
  }
  return {};
}

// Works from the entry as stored, not the converted one. The other texts thus go back without
// passing through a code page conversion, and just the new name is converted where the generation
// needs it.
std::vector<std::uint8_t> encode_header_with_file_name(const ChartFileHeader& h,
                                                       const std::string& file_name) {
  switch (h.kind) {
    case HeaderKind::kFirstGeneration: {
      OLD_FILE_LIST_ENTRY old = h.old_entry;
      old.file_name = platform::ansi_to_oem(file_name);
      return with_signature(h.kind, encode_old_file_list_entry(old));
    }
    case HeaderKind::kSecondGeneration:
    case HeaderKind::kReport: {
      FILE_LIST_ENTRY stored = h.stored_entry;
      stored.file_name =
          h.kind == HeaderKind::kSecondGeneration ? platform::ansi_to_oem(file_name) : file_name;
      return with_signature(h.kind, encode_file_list_entry(stored));
    }
    case HeaderKind::kNone:
      break;
  }
  return {};
}

std::optional<ChartFileHeader> read_chart_file_header(const std::string& path, bool report) {
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (report) report_file_error(path);
    return std::nullopt;
  }
  std::uint8_t head[kReportHeaderSize];
  // Cleared again so that a value left by opening the file cannot be taken for a read error.
  errno = 0;
  const std::size_t got = std::fread(head, 1, sizeof head, f);
  // The error state has to be fetched before fclose, which ends the life of the stream. A short
  // read alone is no error: the parser decides whether the bytes suffice for the signature found.
  const bool read_error = std::ferror(f) != 0;
  std::fclose(f);
  if (read_error) {
    if (report) report_file_error(path);
    return std::nullopt;
  }
  std::string problem;
  auto h = parse_chart_file_header(std::span<const std::uint8_t>(head, got), &problem);
  if (!h && report) report_damaged_file(path, problem);
  return h;
}

}  // namespace velmo::files
