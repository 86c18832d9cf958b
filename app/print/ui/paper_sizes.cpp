/*
 * Translates between stored paper codes and Qt page sizes by scanning one table, so a new row
 * serves both directions at once.
 */
#include "app/print/ui/paper_sizes.h"

#include "app/print/print_settings.h"

namespace velmo::print::ui {
namespace {

struct PaperSize {
  int code;
  QPageSize::PageSizeId id;
};

constexpr PaperSize kPaperSizes[] = {
    {1, QPageSize::Letter},    {3, QPageSize::Tabloid}, {5, QPageSize::Legal},
    {7, QPageSize::Executive}, {8, QPageSize::A3},      {9, QPageSize::A4},
    {11, QPageSize::A5},       {13, QPageSize::B5},
};

}  // namespace

QPageSize page_size_of_code(int code) {
  for (const PaperSize& p : kPaperSizes)
    if (p.code == code) return QPageSize(p.id);
  return QPageSize(QPageSize::Letter);
}

// Each code and id occurs once in the table, so a listed code survives the round trip.
int paper_code_of(const QPageSize& size) {
  for (const PaperSize& p : kPaperSizes)
    if (p.id == size.id()) return p.code;
  return kNotSet;
}

}  // namespace velmo::print::ui
