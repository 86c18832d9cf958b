// Reading and writing orb records, and loading one into the aspect settings in force.
#include "app/chart/orb_record.h"

#include <cerrno>
#include <cstdio>

#include "platform/byte_codec.h"
#include "platform/directories.h"
#include "platform/message_sink.h"

namespace velmo::chart {

// Carries aspect settings between their 97-byte file record and the form used in memory. Loading
// goes from file bytes through ORB_RECORD to AspectSettings, and the caller's settings are
// replaced only after every step has succeeded. The encoder and decoder must handle the fields in
// the same order, since the bytes carry no tags.
std::array<std::uint8_t, kOrbRecordSize> encode_orb_record(const ORB_RECORD& rec) {
  platform::ByteWriter w(kOrbRecordSize);
  for (const ASPECT_DEF& d : rec.table) {
    w.i16(d.aspect);
    w.i16(d.angle);
    w.i16(d.orb);
  }
  w.bytes(rec.enabled.data(), rec.enabled.size());
  w.i16(rec.non_planet_orb);
  w.i16(rec.cusp_orb);
  w.i16(rec.cusp_aspects);
  std::array<std::uint8_t, kOrbRecordSize> out{};
  // The fields written above add up to exactly 97 bytes: 13 * 6 for the table, 13 flags and 3 * 2
  // for the extras.
  for (std::size_t i = 0; i < kOrbRecordSize; ++i) out[i] = w.data()[i];
  return out;
}

bool decode_orb_record(std::span<const std::uint8_t> bytes, ORB_RECORD& rec) {
  if (bytes.size() < kOrbRecordSize) return false;
  platform::ByteReader r(bytes.first(kOrbRecordSize));
  // Fields are read into a local record, so a reader failure leaves `rec` unchanged too.
  ORB_RECORD v;
  for (ASPECT_DEF& d : v.table) {
    d.aspect = r.i16();
    d.angle = r.i16();
    d.orb = r.i16();
  }
  r.bytes_into(v.enabled.data(), v.enabled.size());
  v.non_planet_orb = r.i16();
  v.cusp_orb = r.i16();
  v.cusp_aspects = r.i16();
  if (!r.ok()) return false;
  rec = v;
  return true;
}

ORB_RECORD orb_record_of(const AspectSettings& s) {
  ORB_RECORD rec;
  rec.table = s.table;
  rec.enabled = s.enabled;
  rec.non_planet_orb = s.non_planet_orb;
  rec.cusp_orb = s.cusp_orb;
  rec.cusp_aspects = s.cusp_aspects;
  return rec;
}

AspectSettings settings_of(const ORB_RECORD& rec) {
  AspectSettings s;
  s.table = rec.table;
  s.enabled = rec.enabled;
  s.non_planet_orb = rec.non_planet_orb;
  s.cusp_orb = rec.cusp_orb;
  s.cusp_aspects = rec.cusp_aspects;
  // The file holds no active count, so it is recomputed from the flags just copied.
  s.active_count = compute_active_count(s.enabled);
  return s;
}

int load_orb_record_from(const std::string& path, int record, AspectSettings& settings) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    // errno is saved at once, before another call can overwrite it.
    int error = errno;
    platform::report_system_error(path, error);
    return 0;
  }
  std::array<std::uint8_t, kOrbRecordSize> bytes{};
  bool complete = false;
  // The bounds reject negative numbers and keep the offset small; record 4 starts at byte 388.
  // Seeking past the end can succeed, so the full read count is what proves the record exists.
  if (record >= 0 && record < 10000 &&
      std::fseek(f, static_cast<long>(kOrbRecordSize) * record, SEEK_SET) == 0)
    complete = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  ORB_RECORD rec;
  if (!complete || !decode_orb_record(bytes, rec)) {
    platform::alert_box_ext("ERROR!!", platform::kIconStop,
                            "%s : Orb record %d is missing or incomplete", path.c_str(), record);
    return 0;
  }
  settings = settings_of(rec);
  return 1;
}

int load_orb_record(int record) {
  return load_orb_record_from(platform::build_path(kOrbFileName, platform::kDirData), record);
}

}  // namespace velmo::chart
