/*
 * Converts a chart option record into the state of a dialog's controls and back. options_form()
 * unpacks the flags word into a sidereal switch and a row of boxes, and apply_options_form() packs
 * them again. Both walk option_boxes(), so a box's position stands for the same bit in either
 * direction. Separate lookups give the record kind and caption for a menu command, and the name
 * for a house system index.
 */
#include "app/shell/options_form.h"

#include "app/chart/chart_option_bits.h"

namespace velmo::shell {

const std::array<OptionBox, kOptionBoxes>& option_boxes() {
  static const std::array<OptionBox, kOptionBoxes> boxes{{
      {"Find &Houses.", chart::kOptHouses},
      {"Find &Aspects.", chart::kOptAspects},
      {"Find Extended Aspects.", chart::kOptExtendedAspects},
      {"&Summary At End of Report.", chart::kOptSummary},
      {"Miscellaneous &Info.", chart::kOptMiscInfo},
      {"Extended Misc Info.", chart::kOptExtendedInfo},
      {"&Vertex and East Point.", chart::kOptVertex},
      {"Print &Text in Report.", chart::kOptPrintText},
  }};
  return boxes;
}

OptionsForm options_form(const ChartOptionRecord& record) {
  OptionsForm form;
  form.sidereal = (record.flags & chart::kOptSidereal) != 0;
  for (int i = 0; i < kOptionBoxes; ++i)
    form.boxes[static_cast<std::size_t>(i)] =
        (record.flags & option_boxes()[static_cast<std::size_t>(i)].bit) != 0;
  // An index outside the known systems is shown as 0, Equal House.
  form.house_system =
      record.house_system >= 0 && record.house_system < kHouseSystemCount ? record.house_system : 0;
  return form;
}

void apply_options_form(const OptionsForm& form, ChartOptionRecord& record) {
  // Built up from zero, so bits without a control are dropped; the record's `output` and
  // `block_flags` stay as they were.
  std::uint16_t flags = form.sidereal ? chart::kOptSidereal : 0;
  for (int i = 0; i < kOptionBoxes; ++i)
    if (form.boxes[static_cast<std::size_t>(i)])
      flags |= option_boxes()[static_cast<std::size_t>(i)].bit;
  record.flags = flags;
  record.house_system = static_cast<std::int16_t>(form.house_system);
}

namespace {
struct OptionsCommand {
  int command;
  int kind;
  const char* caption;
};
constexpr std::array<OptionsCommand, 7> kCommands{{
    {608, kOptBirth, "Natal/Birth Options"},
    {609, kOptCompat, "Compatibility Options"},
    {610, kOptTrans, "Transits Options"},
    {611, kOptProgr, "Progressions Options"},
    {612, kOptCompos, "Composite Options"},
    {614, kOptReloc, "Relocation Options"},
    {618, kOptNumer, "Natal Numeric Options"},
}};
}  // namespace

int options_kind_of_command(int command) {
  for (const auto& c : kCommands)
    if (c.command == command) return c.kind;
  // 0 cannot mean "not found", as it is kOptBirth.
  return -1;
}

const char* options_caption(int command) {
  for (const auto& c : kCommands)
    if (c.command == command) return c.caption;
  return nullptr;
}

const char* house_system_name(int index) {
  // The order is that of the stored `house_system` values, so changing it would rename existing
  // settings.
  static constexpr std::array<const char*, kHouseSystemCount> names{
      "Equal House", "Koch", "Placidus", "M House", "Campanus", "Regiomantanus", "Morinus"};
  return index >= 0 && index < kHouseSystemCount ? names[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace velmo::shell
