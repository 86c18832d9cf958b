// One ring of a chart wheel prepared for drawing: the body labels with their drawing angles and
// degree texts, the house cusps and house middles, and the aspect lines.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/graphics/graphic_file.h"

namespace velmo::graphics {

// Body abbreviations of text labels (bodies 18..22 are carried but never computed).
extern const std::array<const char*, 23> kBodyAbbreviations;
extern const std::array<const char*, 12> kSignAbbreviations;
extern const std::array<const char*, 12> kSignNames;

// Glyph characters of the glyph font.
inline char body_glyph(int body) {
  return static_cast<char>(96 + body);
}
inline char sign_glyph(int sign) {
  return static_cast<char>(119 + sign);
}

struct LABEL_SLOT {
  std::string text;         // degree text, at most 15 characters
  std::int16_t angle = -1;  // drawing angle; -1 absent
  std::int16_t radius = -1;
  std::int16_t middle_angle = -1;  // house slots: the drawing angle of the house's middle
};

struct AspectLine {
  int first_angle = 0;
  int second_angle = 0;
  int aspect = 0;
};

struct WHEEL_RING {
  std::array<LABEL_SLOT, kGraphicPositions> labels{};
  int body_count = -1;  // the last body index (12, 15 or 17); -1 none
  Positions positions{};
  std::array<LABEL_SLOT, 12> houses{};
  int house_count = 0;
  std::uint8_t option_bits = 0;  // low byte of the drawing mode
  int reference = 0;             // arc minutes
  int shift = 0;                 // arc minutes
  std::vector<AspectLine> aspect_lines;
  int previous_reference = -1;  // E of the last preparation
  bool prepared = false;
};

// Degree text of a position: "05TAU13", "05TAU13R" when retrograde; with glyphs the sign is its
// glyph character.
std::string degree_text(int position, bool glyphs);

// Prepares the ring (skipped when neither positions, option bits nor reference + shift changed,
// unless forced). body_count is clamped to the 30 slots.
void prepare_ring(WHEEL_RING& ring, const Positions& positions, int body_count, const Cusps& cusps,
                  std::uint8_t option_bits, int reference, bool force = false);

// Copies the aspect records with both positions turned into drawing angles against the ring's E.
void load_aspect_lines(WHEEL_RING& ring, std::span<const GRAPHIC_ASPECT> aspects);

// Hard aspects are drawn with the hard pen: numbers 3, 4, 6, 7 and -1 (older files).
bool is_hard_aspect(int aspect);

}  // namespace velmo::graphics
