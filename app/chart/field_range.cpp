// The shared range check of numeric entry fields.
#include "app/chart/field_range.h"

#include "platform/message_sink.h"

namespace velmo::chart {

// Compares a typed number with an inclusive range and words the alert that a failed check shows.
std::string out_of_range_text(const FieldRange& range) {
  return platform::format("Out of Range! Entry Must be within %d and %d", range.minimum,
                          range.maximum);
}

// The value stays a long, so a large entry is judged before a caller narrows it to 16 bits.
bool check_range(long value, const FieldRange& range) {
  if (value >= range.minimum && value <= range.maximum) return true;
  platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation, "%s",
                          out_of_range_text(range).c_str());
  return false;
}

}  // namespace velmo::chart
