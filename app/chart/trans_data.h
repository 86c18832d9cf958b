// The transit parameters (TRANS_DATA) of a transit series, kept in the session and in transit
// chart files.
//
// TRANS_DATA, 12 bytes, six int16 words:
//   WORD CONTENT
//      0 count: number of transit charts, 1..125
//      1 start_planet: body index
//      2 end_planet: body index, greater than start_planet
//      3 months: separation in months, 0..12
//      4 days: separation in days, 0..31
//      5 spare
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace velmo::chart {

inline constexpr std::size_t kTransDataSize = 12;

struct TRANS_DATA {
  std::int16_t count = 0;
  std::int16_t start_planet = 0;
  std::int16_t end_planet = 0;
  std::int16_t months = 0;
  std::int16_t days = 0;
  std::int16_t spare = 0;
};

std::array<std::uint8_t, kTransDataSize> encode_trans_data(const TRANS_DATA& rec);
// False (and `rec` untouched) when fewer than kTransDataSize bytes are given.
bool decode_trans_data(std::span<const std::uint8_t> bytes, TRANS_DATA& rec);

// The "TRANS_DATA" dialog ("Transit Data") over a copy of the record. On opening an ending
// planet of 0 becomes Pluto with the Sun as starting planet, a count of 0 becomes 1, and with
// months and days both 0 the days become 1.
class TransDataDialog {
 public:
  explicit TransDataDialog(const TRANS_DATA& rec);

  const TRANS_DATA& record() const { return rec_; }

  // The planet lists (body indices 0..17). A choice that leaves the starting planet not below the
  // ending one moves the ending planet to the starting planet + 1 and returns true: the caller
  // beeps (the asterisk sound). Starting at the last body moves the start back one, since no
  // body follows it.
  bool choose_start(int body);
  bool choose_end(int body);

  // The number fields as typed; written on OK after their range checks.
  void set_count(long count) { count_ = count; }
  void set_months(long months) { months_ = months; }
  void set_days(long days) { days_ = days; }
  long count() const { return count_; }
  long months() const { return months_; }
  long days() const { return days_; }

  // Range checks (count 1..125, months 0..12, days 0..31; the shared message on the first
  // failure), then the fields into the record. False keeps the dialog open.
  bool ok();

 private:
  bool keep_order();

  TRANS_DATA rec_;
  long count_ = 1;
  long months_ = 0;
  long days_ = 1;
};

}  // namespace velmo::chart
