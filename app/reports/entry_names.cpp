// The catalogue of entry names and table key purposes.
#include "app/reports/entry_names.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "app/reports/names.h"

namespace velmo::reports {
namespace {

using Names = std::vector<std::string>;

// Body names with the short forms writers may use; the first is the canonical one.
Names body_names(int b) {
  // The built-in name must stay in front, because add() takes the first spelling as the canonical
  // one; the short forms only widen the lookup.
  Names n{builtin_point_name(b)};
  if (b == 0) n.push_back("Asc");
  if (b == 13) n.push_back("MC");
  if (b == 14) n.push_back("IC");
  return n;
}

// A point of the aspect search: a body 0..17 or a house cusp 18..29.
Names point_names(int p) {
  // A cusp's number is p - 17, so point 18 is cusp 1 and point 29 is cusp 12.
  if (p < 18) return body_names(p);
  return {builtin_point_name(p), "cusp " + std::to_string(p - 17)};
}

Names aspect_names(int a) {
  Names n{builtin_aspect_name(a)};
  if (a == 0) n.push_back("Conjunction");
  if (a == 3) n.push_back("Opposite");
  if (a == 4) n.push_back("Square");
  if (a == 9) n.push_back("Biquintile");
  return n;
}

Names sign_names(int s) {
  return {builtin_sign_name(s)};
}

// All combinations of the parts' spellings; the first is built from the canonical spellings.
Names combine(std::initializer_list<Names> parts) {
  // The single empty string gives the first part something to extend. Each part then multiplies
  // the list by its number of spellings: two body names, a separator and two aspect names make 1 x
  // 2 x 1 x 2 = 4 results. An empty part would leave no results, which add() cannot take.
  Names out{""};
  for (const Names& part : parts) {
    Names next;
    for (const std::string& head : out)
      for (const std::string& p : part) next.push_back(head + p);
    out = std::move(next);
  }
  return out;
}

// One registration; several may carry the same index under different names.
struct Meaning {
  EntryIndex index;
  std::string canonical;
};

// Holds both directions of lookup: by_name leads from a spelling to an index, and meanings from an
// index to its names. Filling them only through add() keeps the two in step.
struct LibraryNames {
  std::map<std::string, EntryIndex> by_name;  // normalized spelling -> entry
  std::vector<Meaning> meanings;              // in registration order

  // The list must not be empty, since front() is read. emplace() keeps the earlier entry when a
  // normalized spelling turns up again, so the order of registration decides which entry owns it.
  void add(EntryIndex index, const Names& spellings) {
    meanings.push_back({index, spellings.front()});
    for (const std::string& s : spellings) by_name.emplace(normalize_entry_name(s), index);
  }
};

// After the name and the number of dimensions come the sizes of the index parts, in the order the
// builders give them, with 0 for an unused third part. A size is one more than the largest index:
// PLANETS has 13 because retrograde entries use 12, after signs 0..11, and 33 because decanates
// end at 32. A builder that needs a larger index needs a larger size here.
const std::vector<LibraryShape> kShapes = {
    {"PLANETS", 2, 13, 33, 0},   {"HOUSES", 2, 13, 18, 0},  {"SIGHOUSE", 2, 12, 13, 0},
    {"ASPECTS", 3, 30, 18, 13},  {"SUMMARY", 2, 6, 11, 0},  {"COMPAHSE", 2, 12, 18, 0},
    {"COMPTASP", 3, 18, 18, 13}, {"COMPASUM", 2, 19, 5, 0}, {"TRANSHSE", 2, 13, 18, 0},
    {"TRANSASP", 3, 18, 18, 13},
};

// Makes a std::string so that + joins texts; two character pointers cannot be added.
std::string s(const char* text) {
  return text;
}

void build_planets(LibraryNames& n) {
  for (int b = 0; b < 18; ++b)
    for (int sign = 0; sign < 12; ++sign)
      n.add({sign, b, 0}, combine({body_names(b), {" in "}, sign_names(sign)}));
  for (int b = 0; b < 18; ++b) n.add({12, b, 0}, combine({body_names(b), {" retrograde"}}));
  // 29 + d puts decanates 1, 2 and 3 at 30, 31 and 32, clear of the bodies at 0..17.
  for (int sign = 0; sign < 12; ++sign)
    for (int d = 1; d <= 3; ++d)
      n.add({sign, 29 + d, 0}, combine({sign_names(sign), {" decanate " + std::to_string(d)}}));
}

// Bodies in houses; `minor_of` turns a house number 1..12 into the library's minor index.
void build_body_in_house(LibraryNames& n, bool skip_angles, int (*minor_of)(int)) {
  for (int b = 0; b < 18; ++b) {
    // Bodies 0, 13 and 14 are the Asc, MC and IC of body_names(). HOUSES leaves them out, while
    // COMPAHSE and TRANSHSE keep them.
    if (skip_angles && (b == 0 || b == 13 || b == 14)) continue;
    for (int h = 1; h <= 12; ++h)
      n.add({minor_of(h), b, 0}, combine({body_names(b), {" in house " + std::to_string(h)}}));
  }
}

// Signs count from 0 but cusps from 1, so the fourth sign on cusp 1 is {3, 1, 0} and no entry has
// a second number of 0.
void build_sighouse(LibraryNames& n) {
  for (int sign = 0; sign < 12; ++sign)
    for (int h = 1; h <= 12; ++h)
      n.add({sign, h, 0}, combine({sign_names(sign), {" on cusp " + std::to_string(h)}}));
}

// Pairs the aspect search never lists (listed body, other point).
bool never_paired(int listed, int other) {
  // The two body pairs are recognised only with the smaller number first, which is how
  // build_natal_aspects() passes them. Points 18, 21, 24 and 27 are cusps 1, 4, 7 and 10, so the
  // Asc is kept from cusps 1 and 7, and the MC and IC from cusps 4 and 10.
  if ((listed == 13 && other == 14) || (listed == 11 && other == 12)) return true;
  if (listed == 0 && (other == 18 || other == 24)) return true;
  if ((listed == 13 || listed == 14) && (other == 21 || other == 27)) return true;
  return false;
}

void build_natal_aspects(LibraryNames& n) {
  for (int b = 0; b < 18; ++b) {
    // Starting at b + 1 gives each pair of bodies one entry, with the smaller number as the listed
    // body.
    for (int p = b + 1; p < 30; ++p) {
      if (never_paired(b, p)) continue;
      for (int a = 0; a < 13; ++a) {
        Names spellings = combine({body_names(b), {" "}, aspect_names(a), {" "}, point_names(p)});
        // Two bodies may be named in either order and both orders lead to the same entry. The
        // reversed spellings go to the end so that the canonical one stays in front.
        if (p < 18) {
          Names reversed = combine({body_names(p), {" "}, aspect_names(a), {" "}, body_names(b)});
          spellings.insert(spellings.end(), reversed.begin(), reversed.end());
        }
        // The other point comes first in the index: body 2 with body 5 in aspect 4 is {5, 2, 4}.
        n.add({p, b, a}, spellings);
      }
    }
  }
}

// The bodies belong to two charts, so the order carries meaning: 2 to 5 is {5, 2, a}, 5 to 2 is
// {2, 5, a}, and a body can meet its own counterpart. Reversed spellings would clash with the
// entry for the opposite direction, so none are added.
void build_cross_aspects(LibraryNames& n) {
  for (int b = 0; b < 18; ++b)
    for (int p = 0; p < 18; ++p) {
      if ((b == 13 && p == 14) || (b == 11 && p == 12)) continue;
      for (int a = 0; a < 13; ++a)
        n.add({p, b, a}, combine({body_names(b), {" "}, aspect_names(a), {" "}, body_names(p)}));
    }
}

// An index may be registered under two names: {1, 1, 0} answers to "Fire dominant" and to "Houses
// 1 5 9 dominant". Order matters, because entry_name() returns the one registered first.
void build_summary(LibraryNames& n) {
  n.add({1, 1, 0}, {"Fire dominant"});
  n.add({1, 2, 0}, {"Earth dominant"});
  n.add({1, 3, 0}, {"Air dominant"});
  n.add({1, 4, 0}, {"Water dominant"});
  n.add({1, 1, 0}, {"Houses 1 5 9 dominant"});
  n.add({1, 2, 0}, {"Houses 3 7 11 dominant"});
  n.add({1, 3, 0}, {"Houses 2 6 10 dominant"});
  n.add({1, 4, 0}, {"Houses 4 8 12 dominant"});
  n.add({2, 1, 0}, {"Positive polarity dominant"});
  n.add({2, 2, 0}, {"Negative polarity dominant"});
  n.add({3, 1, 0}, {"Cardinal dominant"});
  n.add({3, 2, 0}, {"Fixed dominant"});
  n.add({3, 3, 0}, {"Mutable dominant"});
  n.add({3, 1, 0}, {"Cadent dominant"});
  n.add({3, 2, 0}, {"Angular dominant"});
  n.add({3, 3, 0}, {"Succedent dominant"});
  n.add({4, 1, 0}, {"Eastern hemisphere dominant"});
  n.add({4, 2, 0}, {"Western hemisphere dominant"});
  n.add({4, 4, 0}, {"Below the horizon dominant"});
  n.add({4, 4, 0}, {"Above the horizon dominant"});
  const char* aspects[5] = {"Conjunctions", "Sextiles", "Trines", "Oppositions", "Squares"};
  // The second number is the position in the array, so "Squares dominant" is {0, 4, 0}.
  for (int a = 0; a < 5; ++a) n.add({0, a, 0}, {s(aspects[a]) + " dominant"});
  n.add({5, 0, 0}, {"No oriental planet"});
  // Bodies keep their own numbers as the second index, which leaves 0 free for the case of no
  // oriental planet.
  for (int b = 2; b <= 10; ++b) n.add({5, b, 0}, combine({{"Oriental planet "}, body_names(b)}));
}

void build_compat_summary(LibraryNames& n) {
  struct Group {
    const char* name;
    int row;
    int column;
  };
  // Rows run on through the whole library, while columns start again at 1 in each category. Row 7
  // is skipped here and taken by the polarity entries below.
  const std::vector<std::vector<Group>> categories = {
      {{"Fire", 0, 1}, {"Earth", 1, 2}, {"Air", 2, 3}, {"Water", 3, 4}},
      {{"Cardinal", 4, 1}, {"Fixed", 5, 2}, {"Mutable", 6, 3}},
      {{"Eastern", 8, 1},
       {"Western", 9, 2},
       {"Below the horizon", 10, 3},
       {"Above the horizon", 11, 4}},
      {{"Houses 1 5 9", 12, 1},
       {"Houses 2 6 10", 13, 2},
       {"Houses 3 7 11", 14, 3},
       {"Houses 4 8 12", 15, 4}},
      {{"Angular", 16, 1}, {"Succedent", 17, 2}, {"Cadent", 18, 3}},
  };
  // Pairs each group with every group of its own category, itself included, so "Fire with Water"
  // is {0, 4, 0} and "Water with Fire" is {3, 1, 0}. The five categories give 16 + 9 + 16 + 16 + 9
  // = 66 entries.
  for (const auto& groups : categories)
    for (const Group& row : groups)
      for (const Group& column : groups)
        n.add({row.row, column.column, 0}, {s(row.name) + " with " + column.name});
  n.add({7, 1, 0}, {"Polarity alike"});
  n.add({7, 2, 0}, {"Polarity opposed"});
  n.add({7, 0, 0}, {"Polarity mixed"});
}

// For HOUSES, where houses keep their numbers 1..12 and index 0 stays unused.
int house_as_is(int h) {
  return h;
}
// House 12 becomes 11, which leaves 12 free for the "Transiting" entries of TRANSHSE. The
// compatibility report subtracts 1 in the same way when it looks up COMPAHSE.
int house_less_one(int h) {
  return h - 1;
}

// Builds a library's names on first request and keeps them until the program ends. The lock covers
// both the search and the building. The returned pointer stays usable after the lock is released,
// because std::map does not move its elements and a stored library is not changed again.
const LibraryNames* names_of(std::string_view library) {
  static std::mutex mutex;
  static std::map<std::string, LibraryNames, std::less<>> built;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = built.find(library);
  if (it != built.end()) return &it->second;
  // Unknown names leave before anything is built, so they add nothing to the cache.
  if (!library_shape(library)) return nullptr;
  LibraryNames n;
  // Each library in kShapes needs a builder in this list; without one it would be cached with no
  // names.
  if (library == "PLANETS") build_planets(n);
  if (library == "HOUSES") build_body_in_house(n, true, house_as_is);
  if (library == "SIGHOUSE") build_sighouse(n);
  if (library == "ASPECTS") build_natal_aspects(n);
  if (library == "SUMMARY") build_summary(n);
  if (library == "COMPAHSE") build_body_in_house(n, false, house_less_one);
  if (library == "COMPTASP" || library == "TRANSASP") build_cross_aspects(n);
  if (library == "COMPASUM") build_compat_summary(n);
  if (library == "TRANSHSE") {
    build_body_in_house(n, false, house_less_one);
    for (int b = 0; b < 18; ++b) n.add({12, b, 0}, combine({{"Transiting "}, body_names(b)}));
  }
  return &built.emplace(std::string(library), std::move(n)).first->second;
}

// ---- person words ----

struct PersonWord {
  const char* name;
  const char* male;
  const char* female;
  const char* female_name;  // the female form accepted as the name, or nullptr
};
// A row's position is the word number that find_person_word() hands out, so rows must keep their
// places. The rows for his, him and His accept no female name, because "her" can stand for either
// of the first two.
constexpr PersonWord kWords[16] = {
    {"he", "he", "she", "she"},
    {"his", "his", "her", nullptr},
    {"him", "him", "her", nullptr},
    {"himself", "himself", "herself", "herself"},
    {"man", "man", "woman", "woman"},
    {"He", "He", "She", "She"},
    {"His", "His", "Her", nullptr},
    {"Man", "Man", "Woman", "Woman"},
    {"men", "men", "women", "women"},
    {"boy", "boy", "girl", "girl"},
    {"male", "male", "female", "female"},
    {"masculine", "masculine", "feminine", "feminine"},
    {"husband", "husband", "wife", "wife"},
    {"father", "father", "mother", "mother"},
    {"son", "son", "daughter", "daughter"},
    {"brother", "brother", "sister", "sister"},
};

// ---- table keys ----

struct KeyPurpose {
  int key;
  std::string purpose;
};

// GLOBAL, NATAL, COMPAT and TRANSITR each start from a copy of these keys and add their own.
std::vector<KeyPurpose> header_keys() {
  return {{2, "birth data"},        {3, "title line of the person"}, {4, "rectification line"},
          {6, "house system line"}, {8, "person words female"},      {9, "person words male"}};
}

std::vector<KeyPurpose> summary_keys(bool compat) {
  std::vector<KeyPurpose> k = {{1, "summary title"}, {3, "aspect counts"}, {4, "elements"},
                               {5, "house groups"},  {6, "polarity"},      {7, "hemispheres"},
                               {8, "house kinds"},   {9, "qualities"},     {10, "sign counts"},
                               {11, "house counts"}};
  if (!compat) k.push_back({2, "oriental planet"});
  return k;
}

const std::vector<KeyPurpose>* keys_of(std::string_view table) {
  // The lambda fills the tables once, on the first call. C++ makes the initialization of a local
  // static thread-safe, so no mutex is needed, and callers may keep pointers into the map because
  // it is const afterwards.
  static const std::map<std::string, std::vector<KeyPurpose>, std::less<>> tables = [] {
    std::map<std::string, std::vector<KeyPurpose>, std::less<>> t;
    // This reference stays valid while further tables are added, since inserting into a std::map
    // does not move its elements.
    auto& global = t["GLOBAL"];
    global = header_keys();
    for (int m = 0; m < 12; ++m)
      global.push_back({kMonthKeyBase + m, s("month ") + builtin_month_name(m)});
    // The error key sits just past the last valid one: offset 12 for months and signs, 30 for
    // points and 13 for house ordinals. Aspects and sign abbreviations have none listed.
    global.push_back({kMonthKeyBase + 12, "month error"});
    for (int i = 0; i < 12; ++i)
      global.push_back({kSignKeyBase + i, s("sign ") + builtin_sign_name(i)});
    global.push_back({kSignKeyBase + 12, "sign error"});
    for (int p = 0; p < 30; ++p)
      global.push_back({kPointKeyBase + p, s("point ") + builtin_point_name(p)});
    global.push_back({kPointKeyBase + 30, "point error"});
    // Ordinals count from 1, so the base key itself is left for the case of no house.
    global.push_back({kHouseOrdinalKeyBase, "house ordinal none"});
    for (int h = 1; h <= 12; ++h)
      global.push_back({kHouseOrdinalKeyBase + h, s("house ordinal ") + builtin_house_ordinal(h)});
    global.push_back({kHouseOrdinalKeyBase + 13, "house ordinal error"});
    for (int a = 0; a < 14; ++a)
      global.push_back({kAspectKeyBase + a, s("aspect ") + builtin_aspect_name(a)});
    for (int i = 0; i < 12; ++i)
      global.push_back(
          {kSignAbbreviationKeyBase + i, s("sign abbreviation ") + builtin_sign_name(i)});

    auto& natal = t["NATAL"];
    natal = header_keys();
    natal.insert(natal.end(), {{1, "report title"},
                               {5, "report title variant"},
                               {10, "aspect line"},
                               {11, "aspects heading"},
                               {14, "house cusp line"},
                               {15, "house cusp heading"},
                               {16, "sign on cusp line"},
                               {17, "sign on cusp heading"},
                               {23, "miscellaneous info"},
                               {24, "body in sign"},
                               {25, "extended info"},
                               {26, "body in house"}});
    t["SUMMARY"] = summary_keys(false);
    t["COSUMMR"] = summary_keys(true);
    auto& compat = t["COMPAT"];
    compat = header_keys();
    compat.insert(compat.end(), {{1, "report title"},
                                 {10, "aspect line"},
                                 {11, "aspects heading"},
                                 {12, "section heading"},
                                 {14, "house cusp line"},
                                 {15, "house cusp heading"},
                                 {26, "body in the other's house"}});
    auto& transits = t["TRANSITR"];
    transits = header_keys();
    transits.insert(transits.end(), {{1, "report title"},
                                     {10, "aspect line"},
                                     {11, "aspects heading"},
                                     {14, "house cusp line"},
                                     {15, "house cusp heading"},
                                     {24, "transit body in sign"},
                                     {26, "transit body in natal house"},
                                     {28, "transit parameters line"},
                                     {29, "event title line"},
                                     {32, "date line"},
                                     {33, "series heading"}});
    // House 1 gets key 160 and house 12 gets key 171.
    for (int h = 1; h <= 12; ++h)
      transits.push_back({159 + h, "house " + std::to_string(h) + " without text"});
    return t;
  }();
  auto it = tables.find(table);
  return it == tables.end() ? nullptr : &it->second;
}

}  // namespace

const std::vector<LibraryShape>& library_shapes() {
  return kShapes;
}

// The comparison is exact, so names must be in capitals as in kShapes; an unknown name gives
// nullptr.
const LibraryShape* library_shape(std::string_view library) {
  for (const LibraryShape& shape : kShapes)
    if (library == shape.name) return &shape;
  return nullptr;
}

std::string normalize_entry_name(std::string_view name) {
  std::string out;
  bool blank = false;
  for (char c : name) {
    // The cast is needed because std::isspace and std::tolower are undefined for negative char
    // values other than EOF.
    if (c == '/' || c == ',' || std::isspace(static_cast<unsigned char>(c))) {
      blank = true;
      continue;
    }
    // A separator is written only once more text follows, so leading and trailing ones vanish and
    // a run shrinks to one blank: " Sun / Moon," becomes "sun moon".
    if (blank && !out.empty()) out.push_back(' ');
    blank = false;
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

// An unknown library and an unknown name both give nullopt, so the caller cannot tell them apart.
std::optional<EntryIndex> find_entry(std::string_view library, std::string_view name) {
  const LibraryNames* n = names_of(library);
  if (!n) return std::nullopt;
  auto it = n->by_name.find(normalize_entry_name(name));
  if (it == n->by_name.end()) return std::nullopt;
  return it->second;
}

// Names come back in registration order, and the list is empty for an unknown library or an
// unnamed index.
std::vector<std::string> entry_meanings(std::string_view library, EntryIndex index) {
  std::vector<std::string> out;
  if (const LibraryNames* n = names_of(library))
    for (const Meaning& m : n->meanings)
      if (m.index == index) out.push_back(m.canonical);
  return out;
}

std::string entry_name(std::string_view library, EntryIndex index) {
  auto all = entry_meanings(library, index);
  return all.empty() ? std::string() : all.front();
}

std::vector<NamedEntry> named_entries(std::string_view library) {
  std::vector<NamedEntry> out;
  const LibraryNames* n = names_of(library);
  const LibraryShape* shape = library_shape(library);
  if (!n || !shape) return out;
  for (const Meaning& m : n->meanings) {
    // Only the first registration of an index is kept, so an entry with two meanings is listed
    // once, under the name entry_name() gives.
    bool seen = std::any_of(out.begin(), out.end(), [&](auto& e) { return e.index == m.index; });
    if (!seen) out.push_back({m.index, m.canonical});
  }
  // Folds an index into one number so that entries sort by a single comparison; third is the
  // finest step and counts only in three-dimensional libraries.
  auto number = [&](const EntryIndex& i) {
    long v = static_cast<long>(i.major) * shape->dim1 + i.minor;
    return shape->dimensions == 3 ? v * shape->dim3 + i.third : v;
  };
  std::sort(out.begin(), out.end(), [&](const NamedEntry& a, const NamedEntry& b) {
    return number(a.index) < number(b.index);
  });
  return out;
}

std::optional<PersonWordRef> find_person_word(std::string_view name, std::string* refusal) {
  std::string_view base = name;
  int person = 1;
  // A trailing 2 selects the second person and is cut off before the search: "his2" yields person
  // 2 and word 1.
  if (!base.empty() && base.back() == '2') {
    person = 2;
    base.remove_suffix(1);
  }
  // No row accepts "her", so this test exists to explain the refusal. It is the only place that
  // writes to refusal; an unknown name returns nullopt and leaves the string untouched.
  if (base == "her" || base == "Her") {
    if (refusal)
      *refusal = "{" + std::string(name) + "} is ambiguous: write {his" +
                 std::string(person == 2 ? "2" : "") + "} (her book) or {him" +
                 std::string(person == 2 ? "2" : "") + "} (to her)";
    return std::nullopt;
  }
  for (int w = 0; w < 16; ++w) {
    // Case counts, so "he" is word 0 and "He" is word 5; "she" also finds word 0.
    if (base == kWords[w].name || (kWords[w].female_name && base == kWords[w].female_name))
      return PersonWordRef{person, w};
  }
  return std::nullopt;
}

const char* person_word_name(int word) {
  return word >= 0 && word < 16 ? kWords[word].name : "";
}

// A word number outside 0..15 gives an empty string, never a null pointer.
const char* default_person_word(int word, bool female) {
  if (word < 0 || word >= 16) return "";
  return female ? kWords[word].female : kWords[word].male;
}

std::vector<std::string> table_key_purposes(std::string_view table, int key) {
  std::vector<std::string> out;
  if (const auto* keys = keys_of(table))
    for (const KeyPurpose& k : *keys)
      if (k.key == key) out.push_back(k.purpose);
  return out;
}

// Both sides are normalized, so "Birth Data" finds key 2 in NATAL. If two keys shared a purpose,
// the one listed first would win.
std::optional<int> find_table_key(std::string_view table, std::string_view purpose) {
  const auto* keys = keys_of(table);
  if (!keys) return std::nullopt;
  const std::string wanted = normalize_entry_name(purpose);
  for (const KeyPurpose& k : *keys)
    if (normalize_entry_name(k.purpose) == wanted) return k.key;
  return std::nullopt;
}

bool table_listed(std::string_view table) {
  return keys_of(table) != nullptr;
}

}  // namespace velmo::reports
