// Parsing and spreading column layouts.
#include "app/files/column_layout.h"

#include <cstdlib>

#include "platform/message_sink.h"

namespace velmo::files {
namespace {

constexpr int kMostColumns = 64;
// Capping the digits keeps a value within 999999, so the accumulation below cannot overflow an
// int; leading zeros count towards the cap.
constexpr int kMostDigits = 6;

}  // namespace

ParsedColumnLayout parse_column_layout(std::span<const std::uint8_t> bytes) {
  ParsedColumnLayout out;
  if (bytes.empty()) return out;
  const std::uint8_t d = bytes[0];
  std::size_t i = 1;
  // One number ended by the delimiter; false when the body ends or the number is malformed.
  auto number = [&](int& value) {
    bool negative = false;
    int digits = 0;
    long v = 0;
    // When '-' is itself the delimiter it ends a number and is not read as a sign.
    if (i < bytes.size() && bytes[i] == '-' && d != '-') {
      negative = true;
      ++i;
    }
    while (i < bytes.size() && bytes[i] != d) {
      const std::uint8_t c = bytes[i];
      if (c < '0' || c > '9' || ++digits > kMostDigits) return false;
      v = v * 10 + (c - '0');
      ++i;
    }
    // The last number needs its closing delimiter too. A field with no digits passes and reads as
    // 0.
    if (i >= bytes.size()) return false;
    ++i;  // the delimiter
    value = static_cast<int>(negative ? -v : v);
    return true;
  };
  int n = 0;
  bool ok = number(out.layout.natural_width) && number(n) && n >= 0 && n <= kMostColumns;
  for (int k = 0; ok && k < n; ++k) {
    int p = 0;
    ok = number(p);
    if (ok) out.layout.positions.push_back(p);
  }
  // After a failure this counts only the bytes passed so far, and positions already read stay in
  // the layout, so callers must check complete.
  out.consumed = i;
  out.complete = ok;
  return out;
}

std::vector<int> spread_columns(const ColumnLayout& layout, int line_width, int scale) {
  const int n = static_cast<int>(layout.positions.size());
  std::vector<int> columns;
  columns.reserve(static_cast<std::size_t>(n));
  for (int p : layout.positions) columns.push_back(std::abs(p) * scale);
  const int w0 = layout.natural_width * scale;
  const int free_width = line_width - w0;
  // These cases return the scaled positions unspread; n < 1 also keeps t from being a zero
  // divisor.
  if (n < 1 || n > 10 || line_width > 20000 || free_width <= 0) return columns;
  const int t = n * (n + 1) / 2;
  const int unit = free_width / t;
  for (int k = 1; k <= n; ++k) columns[static_cast<std::size_t>(k - 1)] += k * unit;
  // With n = 3 and free_width = 23, t is 6 and unit 3, giving shifts 3, 6, 9; the remainder 5 goes
  // to columns 3, 2, 1, 3, 2, making 4, 8, 11.
  int remainder = free_width % t;
  for (int k = n; remainder > 0; k = k == 1 ? n : k - 1, --remainder)
    ++columns[static_cast<std::size_t>(k - 1)];
  return columns;
}

int warn_narrow_layout(const ColumnLayout& layout, int scale) {
  const int w0 = layout.natural_width * scale;
  if (w0 < 20)
    platform::alert_box_ext("Warning!", platform::kBoxOk | platform::kIconExclamation,
                            "Tab Width Set to %d?", w0);
  return w0;
}

}  // namespace velmo::files
