// The chart options dialog's form over one chart kind's option record: which command opens
// which kind, the dialog's caption, the controls the flags word shows, and the word rebuilt from
// them on OK (the bits the dialog does not show are dropped).
#pragma once

#include <array>
#include <cstdint>

#include "app/shell/chart_options.h"

namespace velmo::shell {

// The eight check boxes in dialog order, with their bits.
inline constexpr int kOptionBoxes = 8;
struct OptionBox {
  const char* text;
  std::uint16_t bit;
};
const std::array<OptionBox, kOptionBoxes>& option_boxes();

struct OptionsForm {
  bool sidereal = false;
  std::array<bool, kOptionBoxes> boxes{};
  int house_system = 0;  // list position, 0 "Equal House" .. 6 "Morinus"
};

OptionsForm options_form(const ChartOptionRecord& record);
// The flags word starts at 0: only the radio and the eight boxes set bits; the house system is
// stored; the output and block words are kept.
void apply_options_form(const OptionsForm& form, ChartOptionRecord& record);

// The record kind of the commands 608..612, 614, 618; -1 for other commands.
int options_kind_of_command(int command);
// "Natal/Birth Options" and so on, by command; nullptr for other commands.
const char* options_caption(int command);

inline constexpr int kHouseSystemCount = 7;
// "Equal House" .. "Morinus"; nullptr outside the list.
const char* house_system_name(int index);

}  // namespace velmo::shell
