// A report as a person reads it on a terminal or in a plain text file: the paragraph store laid
// out to a width in character cells, columns in place, styles as terminal attributes or not at
// all. The command line's viewer prints this.
#pragma once

#include <string>

#include "app/files/paragraph_store.h"

namespace velmo::files {

struct RenderOptions {
  int width = 80;                    // character cells per line
  bool terminal_attributes = false;  // bold, italic and headlines as ANSI escape sequences
};

// UTF-8 text, one line per laid-out line, each ended by "\n"; blanks at line ends are dropped.
std::string render_text(const ParagraphStore& store, const RenderOptions& options);

}  // namespace velmo::files
