// Fixture report data for tests: small string tables whose templates show their codes plainly,
// and text libraries whose every entry names its own indices, written into a test folder that
// the table and library caches are then pointed at.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/reports/string_table.h"
#include "app/reports/text_library.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::reports::fixture {

using Table = std::vector<std::pair<int, std::string>>;

// Returns void because ASSERT_TRUE needs that. A failed write ends this helper and marks the test
// as failed, but the caller goes on.
inline void write_table(const std::string& dir, const std::string& name, const Table& t) {
  ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, name + ".TBL"), encode_tbl(t)));
}

// dim3 matters to the entries only when dimensions is 3; the two-dimensional shapes below set it
// to 0.
struct Shape {
  int dimensions, dim1, dim2, dim3;
};

// Every entry's text is "(NAME minor,major[,third])" and a line feed, except the entries
// `missing` leaves out.
inline void write_library(const std::string& dir, const std::string& name, Shape s,
                          const std::vector<std::vector<int>>& missing = {}) {
  std::string text;
  std::vector<NdxEntry> entries;
  // A two-dimensional library still needs one pass of the innermost loop, and its dim3 of 0 would
  // give none.
  const int d3 = s.dimensions == 3 ? s.dim3 : 1;
  // The entries are laid out with the second index outermost and the third innermost, so an
  // entry's number is (j * dim1 + i) * d3 + k. For PLANETS, 13 wide, entry 1,1 is number 14.
  for (int j = 0; j < s.dim2; ++j)
    for (int i = 0; i < s.dim1; ++i)
      for (int k = 0; k < d3; ++k) {
        std::vector<int> index = {i, j};
        if (s.dimensions == 3) index.push_back(k);
        bool skip = false;
        // The whole index must match, so `missing` needs two numbers per entry for a
        // two-dimensional library and three for the other kind.
        for (const auto& m : missing) skip = skip || m == index;
        std::string p = "(" + name + " " + std::to_string(i) + "," + std::to_string(j);
        if (s.dimensions == 3) p += "," + std::to_string(k);
        p += ")\n";
        NdxEntry e;
        if (!skip) {
          // The offset is taken before the paragraph is added. "(PLANETS 0,0)" with its line feed
          // is 14 bytes, so the first entry is offset 0, length 14, and the next starts at 14.
          e.offset = static_cast<std::uint32_t>(text.size());
          e.length = static_cast<std::int16_t>(p.size());
          text += p;
        }
        // A skipped entry is still added, with its default fields, so that the entries after it
        // keep their numbers.
        entries.push_back(e);
      }
  ASSERT_TRUE(
      platform::write_file_atomic(platform::join_path(dir, name + ".NDX"),
                                  encode_ndx(s.dimensions, s.dim1, s.dim2, s.dim3, entries)));
  ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, name + ".TXT"), text));
}

// The male list below has the same sixteen places in the same order, so a word is chosen by
// position. "her" stands twice because it answers to both "his" and "him".
inline const std::string kFemaleWords =
    "/she/her/her/herself/woman/She/Her/Woman/women/girl/"
    "female/feminine/wife/mother/daughter/sister/";
inline const std::string kMaleWords =
    "/he/his/him/himself/man/He/His/Man/men/boy/male/masculine/husband/father/son/brother/";

inline Table global_table() {
  return {{8, kFemaleWords}, {9, kMaleWords}};
}

// The person header keys every report table carries here.
inline Table header_keys() {
  // The templates show each value bare between marks, so a test can see which value landed where.
  // Key 3 is the line with two names, 4 the rectification and 6 the house system.
  return {{2, "B:$1 $2\n"}, {3, "P:$1/$2/$3\n"}, {4, "R:$2 $5\n"}, {6, "H:$3\n"}};
}

inline Table natal_table() {
  // In keys 16 and 24 the piece between slashes appears only when there is a border sign:
  // "Leo+Cancer" against "Leo", "Taurus border Aries" against "Leo".
  Table t = header_keys();
  t.insert(t.end(), {{1, "T:$1/$2\n"},
                     {5, "T5:$1\n"},
                     {10, "A:$0 $1 $2\n"},
                     {11, "AH\n"},
                     {14, "C$1=$2 C$3=$4\n"},
                     {15, "CUSPS\n"},
                     {16, "S$1:$3$4/+//$7\n"},
                     {17, "SIGNS\n"},
                     {23, "M:$E\n"},
                     {24, "$1 in $4$5/ border //$8\n"},
                     {25, "X:$1\n"},
                     {26, "$1 house $2\n"}});
  return t;
}

inline Table summary_table() {
  // The counts start at $3 in these lines, and the two keys without values, 10 and 11, are bare
  // headings.
  return {{1, "SUM:$1\n"},
          {2, "OR:$3\n"},
          {3, "AC:$3 $4 $5 $6 $7\n"},
          {4, "EL:$3 $4 $5 $6\n"},
          {5, "HG:$3 $4 $5 $6\n"},
          {6, "PO:$3 $4\n"},
          {7, "HE:$3 $4 $5 $6\n"},
          {8, "HK:$3 $4 $5\n"},
          {9, "QU:$3 $4 $5\n"},
          {10, "SC\n"},
          {11, "HC\n"}};
}

inline Table compat_table() {
  Table t = header_keys();
  t.insert(t.end(), {{1, "CT:$1/$2/$3\n"},
                     {10, "A:$0 $1 $2 $4/$8\n"},
                     {11, "AH:$1\n"},
                     {12, "SEC:$1/$2/$3\n"},
                     {14, "C$1=$2\n"},
                     {15, "CUSPS:$1\n"},
                     {26, "$1 in $9's house $2\n"}});
  return t;
}

inline Table cosummr_table() {
  // The bar parts the values of the two charts, so the EL line needs eight. The placeholder after
  // $9 is $A, a single character.
  return {{1, "CS:$1/$2\n"},
          {3, "AC\n"},
          {4, "EL:$3 $4 $5 $6|$7 $8 $9 $A\n"},
          {5, "HG\n"},
          {6, "PO:$3 $4|$5 $6\n"},
          {7, "HE\n"},
          {8, "HK\n"},
          {9, "QU\n"},
          {10, "SC\n"},
          {11, "HC\n"}};
}

inline Table transit_table() {
  Table t = header_keys();
  t.insert(t.end(), {{1, "TT:$1/$2/$3\n"},
                     {10, "A:$0 $1 $2\n"},
                     {11, "AH\n"},
                     {14, "C$1\n"},
                     {15, "CUSPS\n"},
                     {24, "$1 in $4 on $K\n"},
                     {26, "$1 house $2\n"},
                     {28, "TP:$1 $2-$3 $4/$5\n"},
                     {29, "EV:$1\n"},
                     {32, "DATE $1: $2\n"},
                     {33, "SERIES\n"}});
  // Keys 160 to 171 hold the texts for houses 1 to 12.
  for (int h = 1; h <= 12; ++h) t.push_back({159 + h, "no text for house " + std::to_string(h)});
  return t;
}

// 13 first indices: the twelve signs from 0, and 12 for the retrograde paragraphs.
inline const Shape kPlanets{2, 13, 33, 0};
// Houses count from 1, so 13 places are needed to reach house 12.
inline const Shape kHouses{2, 13, 18, 0};
// The first index covers the 18 bodies and the 12 cusps after them, the second the body whose
// aspect it is, the third the aspect.
inline const Shape kAspects{3, 30, 18, 13};
inline const Shape kSigHouse{2, 12, 13, 0};
inline const Shape kSummary{2, 6, 11, 0};
inline const Shape kCompaHse{2, 12, 18, 0};
inline const Shape kComptAsp{3, 18, 18, 13};
inline const Shape kCompaSum{2, 19, 5, 0};
inline const Shape kTransHse{2, 13, 18, 0};
inline const Shape kTransAsp{3, 18, 18, 13};

// Points both caches at `dir` and forgets every library cached from elsewhere.
inline void use(const std::string& dir) {
  string_tables().set_directory(dir);
  text_libraries().release_all();
  text_libraries().set_directory(dir);
}

// A folder with every table and library of the reports.
inline std::string make_all(const std::string& name) {
  // SUMMARY names both a table and a library; their extensions differ, so they share the folder.
  // The caches are not touched here, so the caller still has to pass the result to use().
  const std::string dir = testing::fresh_directory(name);
  write_table(dir, "GLOBAL", global_table());
  write_table(dir, "NATAL", natal_table());
  write_table(dir, "SUMMARY", summary_table());
  write_table(dir, "COMPAT", compat_table());
  write_table(dir, "COSUMMR", cosummr_table());
  write_table(dir, "TRANSITR", transit_table());
  write_library(dir, "PLANETS", kPlanets);
  write_library(dir, "HOUSES", kHouses);
  write_library(dir, "ASPECTS", kAspects);
  write_library(dir, "SIGHOUSE", kSigHouse);
  write_library(dir, "SUMMARY", kSummary);
  write_library(dir, "COMPAHSE", kCompaHse);
  write_library(dir, "COMPTASP", kComptAsp);
  write_library(dir, "COMPASUM", kCompaSum);
  write_library(dir, "TRANSHSE", kTransHse);
  write_library(dir, "TRANSASP", kTransAsp);
  return dir;
}

// Occurrences of `needle` in `text`.
inline int count_of(const std::string& text, const std::string& needle) {
  // Counts matches that do not overlap: "aa" occurs twice in "aaaa". The needle must not be empty,
  // as the search would then never move on.
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size()))
    ++n;
  return n;
}

}  // namespace velmo::reports::fixture
