// Codec of the transit parameters.
#include "app/chart/trans_data.h"

#include "app/chart/chart_data.h"
#include "app/chart/field_range.h"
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
  // A longer buffer is accepted: just its first 12 bytes are read and the rest is ignored.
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

TransDataDialog::TransDataDialog(const TRANS_DATA& rec) : rec_(rec) {
  if (rec_.end_planet == 0) {
    rec_.end_planet = kPluto;
    rec_.start_planet = kSun;
  }
  if (rec_.count == 0) rec_.count = 1;
  if (rec_.months == 0 && rec_.days == 0) rec_.days = 1;
  // The edit fields are long copies, so a typed number of any size stays as typed until ok() has
  // checked it.
  count_ = rec_.count;
  months_ = rec_.months;
  days_ = rec_.days;
}

bool TransDataDialog::keep_order() {
  if (rec_.start_planet < rec_.end_planet) return false;
  // With body indices 0..17, a start of 17 is first moved to 16, so the ending planet computed
  // below is 17 and still a valid index.
  if (rec_.start_planet >= kBodyCount - 1) rec_.start_planet = kBodyCount - 2;
  rec_.end_planet = static_cast<std::int16_t>(rec_.start_planet + 1);
  return true;
}

bool TransDataDialog::choose_start(int body) {
  // An index outside the list, such as -1 for no selection, counts as body 0.
  rec_.start_planet = static_cast<std::int16_t>(body >= 0 && body < kBodyCount ? body : 0);
  return keep_order();
}

bool TransDataDialog::choose_end(int body) {
  // Only the end follows the choice: with the start at 5, choosing end 3 gives end 6 and returns
  // true.
  rec_.end_planet = static_cast<std::int16_t>(body >= 0 && body < kBodyCount ? body : 0);
  return keep_order();
}

bool TransDataDialog::ok() {
  // All three checks come before the first write, so a failure leaves the record as it was.
  if (!check_range(count_, kTransitCountRange) || !check_range(months_, kSeparationMonthRange) ||
      !check_range(days_, kSeparationDayRange))
    return false;
  rec_.count = static_cast<std::int16_t>(count_);
  rec_.months = static_cast<std::int16_t>(months_);
  rec_.days = static_cast<std::int16_t>(days_);
  return true;
}

}  // namespace velmo::chart
