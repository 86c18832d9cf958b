// textc --list: what a compiled text library or string table holds, by entry name.
#pragma once

#include <cstdio>
#include <string>

namespace velmo::textc {

// Lists a ".NDX" (with its ".TXT") or a ".TBL" file to `out`; `dimensions` 0 takes them from the
// library's name (else 2). Returns the process exit status: 0, or 1 for an unreadable or damaged
// file (explained on stderr).
int list_file(const std::string& path, int dimensions, std::FILE* out);

// One line of a paragraph as the viewer would show it, for listings: the text expanded, styles
// as their bracket characters, line ends as " / ", cut to `most` characters.
std::string preview(const std::string& bytes, std::size_t most);

}  // namespace velmo::textc
