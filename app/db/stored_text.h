// The rule for text that the databases store (names, countries, states, places): it must be
// something Windows-1252 holds, without control characters, and a name must not be blanks only.
// Each check gives an empty string when the text may be stored, else a message naming the
// character.
#pragma once

#include <string>
#include <string_view>

namespace velmo::db {

// Text as the user typed it (UTF-8).
std::string utf8_text_problem(std::string_view utf8);
// Text already in Windows-1252 (dialogs, merged files).
std::string ansi_text_problem(std::string_view ansi);
// A name that must hold more than blanks.
std::string name_problem(std::string_view ansi);

}  // namespace velmo::db
