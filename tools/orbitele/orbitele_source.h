// The readable source of "ORBITELE.DAT" (data/orbitele/orbital_elements.txt) and its strict
// parser: one block "[Planet]" per planet in file order, each holding all 21 values by name.
#pragma once

#include <string>
#include <string_view>

#include "engine/orbital_elements_file.h"

namespace velmo::orbitele {

struct ParseResult {
  bool ok = false;
  engine::OrbitalElementsTable table{};
  int line = 0;       // the line of the first fault (0 when the fault is the end of the text)
  std::string error;  // what is wrong there
};

// Parses the whole text; stops at the first fault.
ParseResult parse_orbital_elements(std::string_view text);

}  // namespace velmo::orbitele
