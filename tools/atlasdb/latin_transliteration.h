// UTF-8 names as Windows-1252 text, the character set of the location records: characters the
// code page holds stay; Latin letters it lacks lose their marks or are spelled out; anything
// else is dropped. Nothing becomes "?".
#pragma once

#include <string>
#include <string_view>

namespace velmo::atlasdb {

struct TransliterationCounts {
  int transliterated = 0;  // characters replaced by their base letters or a spelling
  int dropped = 0;         // characters left out (marks alone, other scripts)
};

// False with a reason when the text is not valid UTF-8 or holds a control character.
bool utf8_to_windows_1252(std::string_view utf8, std::string& out, TransliterationCounts& counts,
                          std::string& error);

}  // namespace velmo::atlasdb
