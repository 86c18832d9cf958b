// What the entries of the text libraries and the keys of the string tables are for, by name: the
// one mapping between the names the text sources use ("Sun in Aries", "Moon in house 4",
// "Sun trine Moon", "24 body in sign") and the numbers the reports look up. The text compiler,
// its listings and the coverage checks all read it from here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::reports {

struct EntryIndex {
  int minor = 0;
  int major = 0;
  int third = 0;
  bool operator==(const EntryIndex&) const = default;
  auto operator<=>(const EntryIndex&) const = default;
};

// The shape of a library the reports open: its number of dimensions and index ranges.
struct LibraryShape {
  const char* name;
  int dimensions;
  int dim1, dim2, dim3;
};

// nullptr for a library without named entries (the compiler then wants "@dimensions").
const LibraryShape* library_shape(std::string_view library);
const std::vector<LibraryShape>& library_shapes();

// How names are compared: lower case, "/" and "," read as blanks, blanks collapsed and trimmed.
std::string normalize_entry_name(std::string_view name);

// The entry a name denotes in a library, or nullopt.
std::optional<EntryIndex> find_entry(std::string_view library, std::string_view name);
// The canonical name of an entry (the first of the meanings it has); empty when it has none.
std::string entry_name(std::string_view library, EntryIndex index);
// Every meaning of an entry (one name each), e.g. "Fire dominant" and "Houses 1 5 9 dominant".
std::vector<std::string> entry_meanings(std::string_view library, EntryIndex index);

struct NamedEntry {
  EntryIndex index;
  std::string name;  // canonical
};
// Every named entry of a library, in entry-number order.
std::vector<NamedEntry> named_entries(std::string_view library);

// Person words: {he} .. {brother} of person 1, {he2} .. of person 2.
struct PersonWordRef {
  int person = 1;  // 1 or 2
  int word = 0;    // 0..15
};
// nullopt for an unknown name; `refusal` explains a name that is refused on purpose ("her").
std::optional<PersonWordRef> find_person_word(std::string_view name, std::string* refusal);
const char* person_word_name(int word);                  // "he" .. "brother"
const char* default_person_word(int word, bool female);  // the shipped words of keys 9 and 8

// String table keys: the purposes a key has in a table ("body in sign"); empty when the table or
// the key has none listed.
std::vector<std::string> table_key_purposes(std::string_view table, int key);
// The key with that purpose in the table, or nullopt.
std::optional<int> find_table_key(std::string_view table, std::string_view purpose);
// True for the tables the reports read (GLOBAL, NATAL, SUMMARY, COMPAT, COSUMMR, TRANSITR).
bool table_listed(std::string_view table);

}  // namespace velmo::reports
