// Codec and reader of graphic chart files, current form and the two older forms.
#include "app/graphics/graphic_file.h"

#include <algorithm>
#include <cerrno>

#include "platform/byte_codec.h"
#include "platform/code_page.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::graphics {
namespace {

using platform::ByteReader;
using platform::ByteWriter;

// Converts graphic chart files between bytes and records, and brings the older forms into the same
// document type as the current one. decode_graphic_file picks the form by signature, reads the
// header, checks its counts against the bytes left, and then reads the records in file order with
// a single reader. Because no record carries its own offset, each read must consume exactly its
// field's size or everything after it shifts. read_graphic_file adds file access and messages to
// the user; the decoder itself reports only through its error argument.
void put_words(ByteWriter& w, std::span<const std::int16_t> words) {
  for (std::int16_t v : words) w.i16(v);
}

// Entries from count onward keep what they held, so a caller reading fewer than N must fill the
// array beforehand.
template <std::size_t N>
void get_words(ByteReader& r, std::array<std::int16_t, N>& out, std::size_t count = N) {
  for (std::size_t i = 0; i < count && i < N; ++i) out[i] = r.i16();
}

GRAPHIC_STEP decode_step(ByteReader& r) {
  GRAPHIC_STEP s;
  s.date = r.fixed_string(12);
  s.count = r.i16();
  get_words(r, s.positions);
  return s;
}

void encode_step(ByteWriter& w, const GRAPHIC_STEP& s) {
  w.fixed_string(s.date, 12);
  w.i16(s.count);
  put_words(w, s.positions);
}

// An old record's texts and numbers moved into a GRAPHIC_HEADER.
struct OldRecordLayout {
  std::size_t name_size;
  std::size_t record_size;
  bool has_counts;
};

// Reads straight through without seeking, so the order of the statements is the record layout.
// With 36-byte names and no counts it consumes 6 + 72 + 22 + 18 + 48 + 2 + 72 = 240 bytes; with
// 51-byte names and the two counts, 274.
GRAPHIC_HEADER decode_old_record(ByteReader& r, const OldRecordLayout& layout) {
  GRAPHIC_HEADER h;
  // Entries an old record does not carry stay absent rather than reading as 0 degrees Aries.
  h.first_positions.fill(kAbsent);
  h.second_positions.fill(kAbsent);
  h.chart_kind = r.i16();
  h.first_time_known = r.i16();
  h.second_time_known = r.i16();
  h.first_name = platform::oem_to_ansi(r.fixed_string(layout.name_size));
  h.second_name = platform::oem_to_ansi(r.fixed_string(layout.name_size));
  h.first_date = platform::oem_to_ansi(r.fixed_string(11));
  h.second_date = platform::oem_to_ansi(r.fixed_string(11));
  h.first_time = platform::oem_to_ansi(r.fixed_string(9));
  h.second_time = platform::oem_to_ansi(r.fixed_string(9));
  get_words(r, h.first_cusps);
  get_words(r, h.second_cusps);
  h.body_count = r.i16();
  // Old records hold 18 positions, so entries 18 to 29 keep the absent mark set above.
  get_words(r, h.first_positions, 18);
  get_words(r, h.second_positions, 18);
  if (layout.has_counts) {
    h.aspect_count = r.i16();
    h.step_count = r.i16();
  }
  return h;
}

// The error pointer may be null when the caller needs no reason.
bool fail(GraphicReadError* error, GraphicReadError why) {
  if (error) *error = why;
  return false;
}

}  // namespace

std::array<std::uint8_t, kGraphicHeaderSize> encode_graphic_header(const GRAPHIC_HEADER& h) {
  ByteWriter w(kGraphicHeaderSize);
  w.i16(h.marker);
  w.i16(h.chart_kind);
  w.i16(h.first_time_known);
  w.i16(h.second_time_known);
  w.fixed_string(h.first_name, 51);
  w.fixed_string(h.second_name, 51);
  w.fixed_string(h.first_date, 11);
  w.fixed_string(h.second_date, 11);
  w.fixed_string(h.first_time, 9);
  w.fixed_string(h.second_time, 9);
  w.fixed_string(h.zodiac, 15);
  w.fixed_string(h.house_system, 21);
  put_words(w, h.first_cusps);
  put_words(w, h.second_cusps);
  w.i16(h.body_count);
  put_words(w, h.first_positions);
  put_words(w, h.second_positions);
  w.i16(h.aspect_count);
  w.i16(h.step_count);
  w.i16(h.first_extra_count);
  w.i16(h.note_count);
  w.i16(h.second_extra_count);
  w.u32(h.reserved);
  std::array<std::uint8_t, kGraphicHeaderSize> out{};
  // The copy has no bound of its own, so the fields written above must not exceed the array. They
  // come to 370 bytes: 186 up to the house system, 48 of cusps, 2 for the body count, 120 of
  // positions, 10 of counts and 4 reserved.
  std::copy(w.data().begin(), w.data().end(), out.begin());
  return out;
}

// Mirrors encode_graphic_header field by field; a change to the order or a size in one must be
// made in the other.
GRAPHIC_HEADER decode_graphic_header(std::span<const std::uint8_t> bytes) {
  ByteReader r(bytes);
  GRAPHIC_HEADER h;
  h.marker = r.i16();
  h.chart_kind = r.i16();
  h.first_time_known = r.i16();
  h.second_time_known = r.i16();
  h.first_name = r.fixed_string(51);
  h.second_name = r.fixed_string(51);
  h.first_date = r.fixed_string(11);
  h.second_date = r.fixed_string(11);
  h.first_time = r.fixed_string(9);
  h.second_time = r.fixed_string(9);
  h.zodiac = r.fixed_string(15);
  h.house_system = r.fixed_string(21);
  get_words(r, h.first_cusps);
  get_words(r, h.second_cusps);
  h.body_count = r.i16();
  get_words(r, h.first_positions);
  get_words(r, h.second_positions);
  h.aspect_count = r.i16();
  h.step_count = r.i16();
  h.first_extra_count = r.i16();
  h.note_count = r.i16();
  h.second_extra_count = r.i16();
  h.reserved = r.u32();
  return h;
}

std::vector<std::uint8_t> encode_graphic_file(const files::FILE_LIST_ENTRY& entry,
                                              const GRAPHIC_HEADER& header,
                                              std::span<const GRAPHIC_ASPECT> aspects,
                                              std::span<const GRAPHIC_STEP> steps) {
  ByteWriter w(files::kChartHeaderSize + kGraphicHeaderSize + aspects.size() * kGraphicAspectSize +
               steps.size() * kGraphicStepSize);
  const auto file_header = files::encode_chart_header(entry);
  w.bytes(file_header.data(), file_header.size());
  const auto gh = encode_graphic_header(header);
  w.bytes(gh.data(), gh.size());
  // The reader finds the steps by skipping aspect_count records, so the header's counts must equal
  // the lengths of these spans. With a count one too low, the last aspect would be read as the
  // start of the first step.
  for (const GRAPHIC_ASPECT& a : aspects) {
    w.i16(a.first);
    w.i16(a.second);
    w.i16(a.aspect);
  }
  for (const GRAPHIC_STEP& s : steps) encode_step(w, s);
  return w.take();
}

std::optional<GraphicDocument> decode_graphic_file(std::span<const std::uint8_t> bytes,
                                                   GraphicReadError* error) {
  if (error) *error = GraphicReadError::kNone;
  GraphicDocument doc;
  // Copies at most 136 bytes and leaves zeros after a shorter file. A first-generation header ends
  // at 88, so there the last 48 bytes are already the start of its record.
  std::copy_n(bytes.begin(), std::min(bytes.size(), files::kChartHeaderSize),
              doc.file_header.begin());
  doc.generation = files::signature_kind(bytes);
  ByteReader r(bytes);

  switch (doc.generation) {
    case files::HeaderKind::kFirstGeneration: {
      if (bytes.size() < files::kFirstGenerationHeaderSize + kFirstGenerationRecordSize) {
        fail(error, GraphicReadError::kTruncatedHeader);
        return std::nullopt;
      }
      r.seek(files::kFirstGenerationHeaderSize);
      doc.header = decode_old_record(r, {36, kFirstGenerationRecordSize, false});
      // The old record stores the kind less 3: a stored 13 becomes 16, the natal kind.
      doc.header.chart_kind = static_cast<std::int16_t>(doc.header.chart_kind + 3);
      doc.current_form = false;
      // Nothing follows a first-generation record.
      return doc;
    }
    case files::HeaderKind::kSecondGeneration: {
      if (bytes.size() < files::kChartHeaderSize + kSecondGenerationRecordSize) {
        fail(error, GraphicReadError::kTruncatedHeader);
        return std::nullopt;
      }
      r.seek(files::kChartHeaderSize);
      doc.header = decode_old_record(r, {51, kSecondGenerationRecordSize, true});
      doc.current_form = false;
      break;
    }
    case files::HeaderKind::kReport:
    case files::HeaderKind::kNone: {
      // A missing signature is no error: the header is then expected at offset 0 and 370 bytes are
      // enough, against 506 with a chart file header in front.
      const std::size_t start =
          doc.generation == files::HeaderKind::kReport ? files::kChartHeaderSize : 0;
      if (bytes.size() < start + kGraphicHeaderSize) {
        fail(error, GraphicReadError::kTruncatedHeader);
        return std::nullopt;
      }
      doc.header = decode_graphic_header(bytes.subspan(start, kGraphicHeaderSize));
      r.seek(start + kGraphicHeaderSize);
      doc.current_form = true;
      break;
    }
  }

  const int aspect_count = doc.header.aspect_count;
  const int step_count = doc.header.step_count;
  // Must come before the casts to size_t below, where -1 would turn into a huge count.
  if (aspect_count < 0 || step_count < 0) {
    fail(error, GraphicReadError::kBadCounts);
    return std::nullopt;
  }
  const std::size_t aspect_size =
      doc.current_form ? kGraphicAspectSize : kSecondGenerationAspectSize;
  const std::size_t step_size = doc.current_form ? kGraphicStepSize : kSecondGenerationStepSize;
  // Both arrays must be whole before anything is allocated for them.
  if (!r.has(static_cast<std::size_t>(aspect_count) * aspect_size +
             static_cast<std::size_t>(step_count) * step_size)) {
    fail(error, GraphicReadError::kTruncatedRecords);
    return std::nullopt;
  }

  doc.aspects.reserve(static_cast<std::size_t>(aspect_count));
  for (int i = 0; i < aspect_count; ++i) {
    GRAPHIC_ASPECT a;
    if (doc.current_form) {
      a.first = r.i16();
      a.second = r.i16();
      a.aspect = r.i16();
    } else {
      // The old form packs the hard or soft mark into the sign of the first position. The words
      // -300 and 90 become first 300, second 90, aspect -1; with 300 the aspect is 1. For old
      // files the aspect field is therefore only this mark and not an aspect number.
      const std::int16_t first = r.i16();
      a.second = r.i16();
      a.first = static_cast<std::int16_t>(first < 0 ? -first : first);
      a.aspect = first < 0 ? -1 : 1;
    }
    doc.aspects.push_back(a);
  }
  doc.steps.reserve(static_cast<std::size_t>(step_count));
  for (int i = 0; i < step_count; ++i) {
    if (doc.current_form) {
      doc.steps.push_back(decode_step(r));
    } else {
      GRAPHIC_STEP s;
      s.date = platform::oem_to_ansi(r.fixed_string(12));
      // An old step has no count word, its 48 bytes being 12 of date and 18 positions, so the
      // current form's fixed 12 is filled in.
      s.count = 12;
      s.positions.fill(kAbsent);
      get_words(r, s.positions, 18);
      doc.steps.push_back(std::move(s));
    }
  }

  // The three trailing arrays are read as far as the file holds them; nothing uses them.
  auto read_extras = [&](int count, std::vector<GRAPHIC_EXTRA>& out) {
    // A negative count runs no round, and a short file ends the loop without failing the document.
    for (int i = 0; i < count && r.has(kGraphicExtraSize); ++i) {
      GRAPHIC_EXTRA e;
      for (auto& v : e.words) v = r.i16();
      out.push_back(e);
    }
  };
  if (doc.current_form) {
    read_extras(doc.header.first_extra_count, doc.first_extras);
    read_extras(doc.header.second_extra_count, doc.second_extras);
    // Asks for the head plus the two bytes that even an empty text needs, the copied character and
    // the terminating zero.
    for (int i = 0; i < doc.header.note_count && r.has(kGraphicNoteHeadSize + 2); ++i) {
      GRAPHIC_NOTE note;
      r.bytes_into(note.head.data(), note.head.size());
      // The length is a little-endian word. The cast makes it signed, so bytes FF FF give -1 and
      // are caught by the next test.
      const int n = static_cast<std::int16_t>(note.head[6] | (note.head[7] << 8));
      // A text of length 5 needs 7 more bytes: the copied character, the text and its zero. On a
      // bad length the start of the next note is unknown, so reading stops and the notes already
      // gathered are kept.
      if (n < 0 || !r.has(1 + static_cast<std::size_t>(n) + 1)) break;
      r.skip(1);
      note.text = r.fixed_string(static_cast<std::size_t>(n) + 1);
      doc.notes.push_back(std::move(note));
    }
  }
  return doc;
}

std::optional<GraphicDocument> read_graphic_file(const std::string& path) {
  // Cleared so that an error left by an earlier call is not reported for this file; if the read
  // sets none, ENOENT stands in.
  errno = 0;
  auto bytes = platform::read_file(path);
  if (!bytes) {
    int e = errno ? errno : ENOENT;
    platform::report_system_error(path, e);
    return std::nullopt;
  }
  GraphicReadError error = GraphicReadError::kNone;
  auto doc = decode_graphic_file(*bytes, &error);
  if (!doc) {
    // Both truncation errors share the second text; only bad counts get their own.
    const char* why = error == GraphicReadError::kBadCounts
                          ? "Bad Record Count In Graphic Chart File"
                          : "Graphic Chart File Is Damaged or Incomplete";
    platform::alert_box_ext("ERROR!!", platform::kIconStop, "%s : %s", path.c_str(), why);
  }
  return doc;
}

int ring_count_of_kind(int chart_kind) {
  switch (chart_kind) {
    case kKindNatal:
    case kKindNumericNatal:
    case kKindRelocatedNatal:
    case kKindComposite:
      return 1;
    case kKindCompatibility:
    case kKindTransits:
    case kKindProgressions:
    case kKindCompositeTransits:
      return 2;
    // Covers kinds from damaged files too, since the decoder does not check the kind; callers must
    // be ready for 0.
    default:
      return 0;
  }
}

}  // namespace velmo::graphics
