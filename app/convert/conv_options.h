// CONV_OPTIONS: the conversion settings of section "ConvData" and the pseudo-ASCII markers of
// section "SmartAscii" in "VELMOW.INI".
#pragma once

#include <array>
#include <string>

namespace velmo::platform {
class IniFile;
}

namespace velmo::convert {

inline constexpr std::size_t kMarkerLimit = 44;  // characters of one marker (45-byte field)

// The six markers in their stored order.
enum MarkerIndex { kStartBold, kEndBold, kStartScore, kEndScore, kStartHead, kEndHead };

struct CONV_OPTIONS {
  int left_margin = 100;                      // hundredths of an inch
  int width = 600;                            // text width, hundredths of an inch
  int file_format = 0;                        // index into the format list
  std::array<int, 3> comment_files{0, 0, 1};  // always 0, 0, 1: conversion takes no comment files
  bool center_heads = true;
  bool justify = false;
  std::array<std::string, 6> markers{"[BOLD]",     "[X-BOLD]", "[USCORE]",
                                     "[X-USCORE]", "[HEAD]",   "[X-HEAD]"};
};

// Reads the keys over `options` (missing keys keep the current value). Reading stops after
// "LeftMarg" when that value is 0.
void read_conv_options(const platform::IniFile& ini, CONV_OPTIONS& options);
// Writes all keys; stops at the first failure and returns false then.
bool write_conv_options(platform::IniFile& ini, const CONV_OPTIONS& options);

// Inches as the dialog shows them: "%01d.%02d" for the margin, "%02d.%02d" for the width.
std::string margin_text(int hundredths);
std::string width_text(int hundredths);
// An inch value typed in the dialog, as hundredths (decimal x 100, truncated); -1 when it is
// not a number.
int parse_inches(const std::string& text);

}  // namespace velmo::convert
