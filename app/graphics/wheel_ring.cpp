// Ring preparation: drawing angles, degree texts, house middles and aspect lines.
#include "app/graphics/wheel_ring.h"

#include <algorithm>
#include <cstdio>

#include "app/graphics/graphics_options.h"
#include "app/graphics/wheel_trig.h"

namespace velmo::graphics {

// Turns body positions and house cusps, both in arc minutes, into the drawing angles and degree
// texts that a painter needs. prepare_ring stores its inputs in the ring and returns early when
// the next call brings the same ones. load_aspect_lines works from the reference and shift kept in
// the ring, so it has to run after prepare_ring, and again when either value changes.
const std::array<const char*, 23> kBodyAbbreviations = {
    "AS", "SU", "MO", "ME", "VE", "MA", "JU", "SA", "UR", "NE", "PL", "NN",
    "SN", "MC", "IC", "PF", "VT", "EP", "CR", "PA", "JN", "VS", "CN"};

const std::array<const char*, 12> kSignAbbreviations = {"ARI", "TAU", "GEM", "CAN", "LEO", "VIR",
                                                        "LIB", "SCO", "SAG", "CAP", "AQU", "PIS"};

const std::array<const char*, 12> kSignNames = {"Aries",       "Taurus",    "Gemini",   "Cancer",
                                                "Leo",         "Virgo",     "Libra",    "Scorpio",
                                                "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

namespace {

// E, the arc minute drawn at angle 0. The shift is added here, so a label moves with it unless the
// same shift is added to its position.
int current_e(const WHEEL_RING& ring) {
  return normalize_minutes(ring.reference + ring.shift);
}

void set_label(LABEL_SLOT& slot, int position, int e, bool glyphs) {
  slot.angle = static_cast<std::int16_t>(drawing_angle(position, e));
  slot.text = degree_text(position, glyphs);
  slot.radius = -1;
}

}  // namespace

std::string degree_text(int position, bool glyphs) {
  // The magnitude stays below 21600, which keeps the sign index within 0..11. For -2113 it is
  // 2113: 35 degrees less one whole sign leaves 05, the minutes are 13 and the sign is 1, giving
  // "05TAU13R".
  const int m = position_magnitude(position);
  const int degrees = (m / 60) % 30;
  const int minutes = m % 60;
  const int sign = m / 1800;
  char buf[16];
  if (glyphs)
    std::snprintf(buf, sizeof buf, "%02d%c%02d%s", degrees, sign_glyph(sign), minutes,
                  position < 0 ? "R" : "");
  else
    std::snprintf(buf, sizeof buf, "%02d%s%02d%s", degrees, kSignAbbreviations[sign], minutes,
                  position < 0 ? "R" : "");
  return buf;
}

bool is_hard_aspect(int aspect) {
  return aspect == 3 || aspect == 4 || aspect == 6 || aspect == 7 || aspect == -1;
}

void prepare_ring(WHEEL_RING& ring, const Positions& positions, int body_count, const Cusps& cusps,
                  std::uint8_t option_bits, int reference, bool force) {
  const int count = std::clamp(body_count, -1, kGraphicPositions - 1);
  // Stored before the test below because current_e reads it.
  ring.reference = reference;
  const int e = current_e(ring);
  // Cusps are not compared, so a call that changes nothing else needs force.
  if (!force && ring.prepared && ring.positions == positions && ring.option_bits == option_bits &&
      ring.previous_reference == e && ring.body_count == count)
    return;
  ring.positions = positions;
  ring.option_bits = option_bits;
  ring.body_count = count;
  ring.previous_reference = e;
  ring.prepared = true;
  const bool glyphs = option_bits & kUseGlyphs;

  // Emptied first, so that a body now absent does not keep its earlier label.
  for (LABEL_SLOT& slot : ring.labels) slot = LABEL_SLOT{};
  for (int i = 0; i <= count; ++i) {
    const int p = positions[static_cast<std::size_t>(i)];
    if (p == kAbsent) continue;
    set_label(ring.labels[static_cast<std::size_t>(i)], p, e, glyphs);
  }
  // The angles keep their place when the wheel is shifted: only the other bodies move.
  if (ring.shift != 0) {
    for (int i : {0, 13, 14}) {
      if (i > count) continue;
      const int p = positions[static_cast<std::size_t>(i)];
      if (p == kAbsent) continue;
      // E already holds the shift, so adding it here cancels it out: with reference 600, shift 300
      // and position 600, both sides are 900 and the angle stays 0.
      set_label(ring.labels[static_cast<std::size_t>(i)],
                normalize_minutes(position_magnitude(p) + ring.shift), e, glyphs);
    }
  }

  for (LABEL_SLOT& slot : ring.houses) slot = LABEL_SLOT{};
  // An absent first cusp means a chart without houses; the slots stay empty.
  if (cusps[0] == kAbsent) {
    ring.house_count = 0;
  } else {
    ring.house_count = 12;
    std::array<int, 12> shifted{};
    for (int k = 0; k < 12; ++k)
      shifted[static_cast<std::size_t>(k)] =
          normalize_minutes(position_magnitude(cusps[static_cast<std::size_t>(k)]) + ring.shift);
    for (int k = 0; k < 12; ++k) {
      LABEL_SLOT& slot = ring.houses[static_cast<std::size_t>(k)];
      const int c = shifted[static_cast<std::size_t>(k)];
      slot.text = degree_text(c, glyphs);
      slot.angle = static_cast<std::int16_t>(drawing_angle(c, e));
      const int next = shifted[static_cast<std::size_t>((k + 1) % 12)];
      const int lo = std::min(c, next);
      const int hi = std::max(c, next);
      const int span = hi - lo;
      int mid = (lo + span / 2) % 21600;
      // Cusps more than 16800 apart are taken as a house lying across 0, whose middle is opposite
      // the plain average. Cusps 21000 and 1200 average 11100; adding 10800 and wrapping gives
      // 300.
      if (span > 16800) mid = (mid + 10800) % 21600;
      slot.middle_angle = static_cast<std::int16_t>(drawing_angle(mid, e));
    }
  }
}

void load_aspect_lines(WHEEL_RING& ring, std::span<const GRAPHIC_ASPECT> aspects) {
  const int e = current_e(ring);
  ring.aspect_lines.clear();
  ring.aspect_lines.reserve(aspects.size());
  for (const GRAPHIC_ASPECT& a : aspects)
    ring.aspect_lines.push_back({drawing_angle(a.first, e), drawing_angle(a.second, e), a.aspect});
}

}  // namespace velmo::graphics
