// textc: compiles the interpretation texts and string tables of data/text into ".NDX"/".TXT"
// and ".TBL" files, checks sources, and lists what a compiled file holds.
//
//   textc [--compress] --library SOURCE_FOLDER --out FOLDER [--name NAME]
//   textc --table SOURCE_FOLDER --out FOLDER [--name NAME]
//   textc [--compress] --document SOURCE.txt --out FILE
//   textc --check SOURCE_FOLDER [--kind library|table] [--name NAME]
//   textc --list FILE.NDX [--dimensions 2|3]
//   textc --list FILE.TBL
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/paths.h"
#include "tools/textc/listing.h"
#include "tools/textc/text_source.h"

namespace {

using velmo::textc::Diagnostics;

// Returns 2 so that main can return the call directly; a bad command line thus stays distinct from
// the 1 that main gives when reading, compiling or writing fails.
int usage() {
  std::fprintf(stderr,
               "usage: textc [--compress] --library SOURCE_FOLDER --out FOLDER [--name NAME]\n"
               "       textc --table SOURCE_FOLDER --out FOLDER [--name NAME]\n"
               "       textc [--compress] --document SOURCE.txt --out FILE\n"
               "       textc --check SOURCE_FOLDER [--kind library|table] [--name NAME]\n"
               "       textc --list FILE.NDX [--dimensions 2|3] | FILE.TBL\n");
  return 2;
}

// Trailing slashes go first, so "texts/moon//" is looked up as "texts/moon". The size test keeps a
// lone "/" intact and keeps back() from being called on an empty string.
std::string base_name(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return velmo::platform::file_name_of(folder);
}

// Prints its own message on failure, so callers only turn the result into an exit code.
bool write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (velmo::platform::write_file_atomic(path, bytes)) return true;
  std::fprintf(stderr, "textc: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string library, table, check, list, out, name, kind, document;
  bool compress = false;
  // Stays 0 when --dimensions is absent, and list_file receives that 0; a value given on the
  // command line must be 2 or 3.
  int dimensions = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option by advancing the loop's own i, so the loop does not then
    // parse that value as an option. At the end of argv it returns false and leaves the target
    // unchanged. A repeated option overwrites the earlier value.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    bool ok = true;
    if (a == "--compress") {
      compress = true;
    } else if (a == "--library") {
      ok = value(library);
    } else if (a == "--document") {
      ok = value(document);
    } else if (a == "--table") {
      ok = value(table);
    } else if (a == "--check") {
      ok = value(check);
    } else if (a == "--kind") {
      ok = value(kind) && (kind == "library" || kind == "table");
    } else if (a == "--list") {
      ok = value(list);
    } else if (a == "--out") {
      ok = value(out);
    } else if (a == "--name") {
      ok = value(name);
    } else if (a == "--dimensions") {
      std::string v;
      ok = value(v);
      // atoi gives 0 for a missing or non-numeric value, which the range test below turns into the
      // usage message.
      dimensions = std::atoi(v.c_str());
      ok = ok && (dimensions == 2 || dimensions == 3);
    } else {
      ok = false;
    }
    if (!ok) return usage();
  }

  // The modes are tried in a fixed order: list, document, then the folder modes. An option given
  // an empty string counts as not given.
  if (!list.empty()) return velmo::textc::list_file(list, dimensions, stdout);
  if (!document.empty()) {
    if (out.empty()) return usage();
    auto text = velmo::platform::read_file(document);
    if (!text) {
      std::fprintf(stderr, "textc: cannot read %s\n", document.c_str());
      return 1;
    }
    Diagnostics d;
    velmo::textc::CompileOptions options;
    options.compress = compress;
    auto body = velmo::textc::compile_document({document, std::string(text->begin(), text->end())},
                                               options, d);
    if (!body) {
      std::fputs(d.text().c_str(), stderr);
      return 1;
    }
    return write(out, *body) ? 0 : 1;
  }

  // --check wins over --table, and --table over --library; only the winning folder is read.
  // Checking writes nothing, so it is the one folder mode that needs no --out.
  const std::string folder = !check.empty() ? check : !table.empty() ? table : library;
  if (folder.empty() || (check.empty() && out.empty())) return usage();
  if (name.empty()) name = base_name(folder);
  // A folder below tables/ is checked as a table unless --kind says otherwise.
  bool table_kind = !table.empty();
  // With --check, this replaces the choice made from --table. For example, "texts/tables/signs"
  // has the parent "tables" and is compiled as a table.
  if (!check.empty())
    table_kind = kind.empty() ? base_name(velmo::platform::directory_of(folder)) == "tables"
                              : kind == "table";

  Diagnostics d;
  // Reading and compiling share one Diagnostics, so the text printed after a failed compile
  // includes any errors from reading the folder.
  auto sources = velmo::textc::read_source_folder(folder, d);
  if (table_kind) {
    auto compiled = velmo::textc::compile_table(name, sources, d);
    if (!compiled) {
      std::fputs(d.text().c_str(), stderr);
      return 1;
    }
    // A check runs the full compile and stops here, before the output folder is created.
    if (!check.empty()) return 0;
    velmo::platform::make_directories(out);
    return write(velmo::platform::join_path(out, name + ".TBL"), compiled->tbl) ? 0 : 1;
  }
  velmo::textc::CompileOptions options;
  options.compress = compress;
  auto compiled = velmo::textc::compile_library(name, sources, options, d);
  if (!compiled) {
    std::fputs(d.text().c_str(), stderr);
    return 1;
  }
  if (!check.empty()) return 0;
  velmo::platform::make_directories(out);
  bool ok = write(velmo::platform::join_path(out, name + ".TXT"), compiled->txt);
  // The write stands left of && so that the .NDX is attempted even after the .TXT failed; with the
  // operands swapped it would be skipped. Either failure makes the exit code 1.
  ok = write(velmo::platform::join_path(out, name + ".NDX"), compiled->ndx) && ok;
  return ok ? 0 : 1;
}
