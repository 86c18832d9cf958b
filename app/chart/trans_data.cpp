// Codec of the transit parameters.
#include "app/chart/trans_data.h"

#include "platform/byte_codec.h"

namespace velmo::chart {

std::array<std::uint8_t, kTransDataSize> encode_trans_data(const TRANS_DATA& rec) {
  platform::ByteWriter w(kTransDataSize);
  for (std::int16_t v :
       {rec.count, rec.start_planet, rec.end_planet, rec.months, rec.days, rec.spare})
    w.i16(v);
  std::array<std::uint8_t, kTransDataSize> out{};
  for (std::size_t i = 0; i < kTransDataSize; ++i) out[i] = w.data()[i];
  return out;
}

bool decode_trans_data(std::span<const std::uint8_t> bytes, TRANS_DATA& rec) {
  if (bytes.size() < kTransDataSize) return false;
  platform::ByteReader r(bytes.first(kTransDataSize));
  TRANS_DATA v;
  v.count = r.i16();
  v.start_planet = r.i16();
  v.end_planet = r.i16();
  v.months = r.i16();
  v.days = r.i16();
  v.spare = r.i16();
  if (!r.ok()) return false;
  rec = v;
  return true;
}

}  // namespace velmo::chart
