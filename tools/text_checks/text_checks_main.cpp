// velmo_text_checks: the checks of the interpretation texts that the test suite runs, and the
// listing writers use to see what is still to be written.
//
//   velmo_text_checks coverage --data DATA_FOLDER --settings VELMOW.INI [--list] [--library NAME]
//   velmo_text_checks compat-coverage --data DATA_FOLDER --settings VELMOW.INI [--list]
//                                     [--library NAME]
//   velmo_text_checks repeats [--sources data/text] [--helper data/helper] [--pages data/help]
//                             [--accepted FILE] [--min-words N]
//   velmo_text_checks spelling --sources data/text --accepted FILE --hunspell PROGRAM
//                              --dictionary PATH
//
// Each check exits with 0 when it passes, 1 when it finds something (listed on stdout) and 2 when
// it cannot run (explained on stderr).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/chart/body_fields.h"
#include "app/chart/orb_record.h"
#include "app/shell/chart_options.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "tools/text_checks/compat_coverage.h"
#include "tools/text_checks/document_sources.h"
#include "tools/text_checks/natal_coverage.h"
#include "tools/text_checks/repeated_sentences.h"
#include "tools/text_checks/source_entries.h"
#include "tools/text_checks/spelling.h"

namespace {

using namespace velmo;
using namespace velmo::text_checks;

// Returns the exit code for a check that cannot run, so callers can end with "return usage()".
int usage() {
  std::fprintf(stderr,
               "usage: velmo_text_checks coverage --data DATA_FOLDER --settings VELMOW.INI "
               "[--list] [--library NAME]\n"
               "       velmo_text_checks compat-coverage --data DATA_FOLDER --settings "
               "VELMOW.INI [--list] [--library NAME]\n"
               "       velmo_text_checks repeats --sources TEXT_FOLDER [--accepted FILE] "
               "[--min-words N]\n"
               "       velmo_text_checks spelling --sources TEXT_FOLDER --accepted FILE "
               "--hunspell PROGRAM --dictionary PATH\n");
  return 2;
}

// A path below the working folder is shown relative to it, so messages read "data/text/...".
std::string shown_path(const std::string& path) {
  // The error code overload reports failure without throwing, and the path is then shown as given.
  // From /work, /work/data/text/a.txt becomes data/text/a.txt, while /other/a.txt would become
  // ../other/a.txt and is left in its full form.
  std::error_code ec;
  std::filesystem::path rel = std::filesystem::proximate(path, ec);
  if (ec || rel.empty() || rel.native().rfind("..", 0) == 0) return path;
  return rel.string();
}

// Values are kept under the option's name without its dashes; an option given twice keeps the last
// value. Which names are needed is decided by each check, not here.
struct Args {
  std::map<std::string, std::string> values;
  bool list = false;
};

// Starts at 2, behind the program and the name of the check. "--min-words 4" is stored as
// min-words -> 4. --list is tested first because it takes no value and would otherwise swallow the
// next word. A bare word, or an option at the end without its value, makes the result false.
bool parse(int argc, char** argv, Args& args) {
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--list") {
      args.list = true;
    } else if (a.rfind("--", 0) == 0 && i + 1 < argc) {
      args.values[a.substr(2)] = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

const char* state_text(EntryState s) {
  return s == EntryState::kText ? "text" : s == EntryState::kMissing ? "no text" : "empty text";
}

// Builds the set of entries the natal report can ask for from the option word in the settings and
// the orb record in the data folder, then looks them up in the compiled libraries there. Anything
// that keeps the set from being built ends with 2, so it is not mistaken for missing texts.
int run_coverage(const Args& args) {
  auto data = args.values.find("data");
  auto settings_path = args.values.find("settings");
  if (data == args.values.end() || settings_path == args.values.end()) return usage();
  const std::string only = args.values.count("library") ? args.values.at("library") : "";

  if (!platform::file_exists(settings_path->second)) {
    std::fprintf(stderr, "velmo_text_checks: cannot read %s\n", settings_path->second.c_str());
    return 2;
  }
  platform::IniFile ini(settings_path->second);
  // The key is looked for before the options are read, so a settings file without it is refused
  // instead of being checked with an option word it does not contain.
  if (!ini.find(shell::chart_options_section(shell::kOptBirth), "ChartSetup")) {
    std::fprintf(stderr, "velmo_text_checks: %s has no natal chart options (ChartSetup of [%s])\n",
                 settings_path->second.c_str(), shell::chart_options_section(shell::kOptBirth));
    return 2;
  }
  shell::ChartOptions options{};
  shell::read_chart_options(ini, options);
  const std::uint16_t word = options[shell::kOptBirth].flags;

  chart::AspectSettings aspects = chart::default_aspect_settings();
  const std::string orb_path = platform::join_path(data->second, chart::kOrbFileName);
  // The defaults are only the starting value: if the record cannot be loaded the run stops, since
  // a result for the default orbs would say nothing about the shipped ones.
  if (!chart::load_orb_record_from(orb_path, chart::kNatalOrbRecord, aspects)) {
    std::fprintf(stderr, "velmo_text_checks: cannot read the natal orb record of %s\n",
                 orb_path.c_str());
    return 2;
  }

  // The shipped word at the five natal kinds, and again with extended aspects and the Vertex
  // and East Point, which the user can turn on; each under the shipped orb record and under the
  // same record with cusp aspects on (the user's choice too).
  chart::AspectSettings with_cusps = aspects;
  with_cusps.cusp_aspects = 1;
  EntrySet selectable;
  std::string words;
  // The cast is needed because the | yields a wider type, and the elements of a braced list in a
  // range-for must all have one type.
  for (std::uint16_t base :
       {word, static_cast<std::uint16_t>(word | chart::kOptExtendedAspects | chart::kOptVertex)})
    for (std::uint16_t kind_word : natal_kind_options(base)) {
      // Several kinds can share a mask: 1888 gives 1888, 1280, 1312, 1888, 1888, of which three
      // are new. The blank before and the comma after make the search match whole numbers, so 128
      // is not found in 1280.
      if (words.find(" " + std::to_string(kind_word) + ",") != std::string::npos) continue;
      words += " " + std::to_string(kind_word) + ",";
      // Both calls add to the same set, so an entry reachable with and without cusp aspects is
      // counted once.
      add_selectable_entries(kind_word, aspects, selectable);
      add_selectable_entries(kind_word, with_cusps, selectable);
    }
  // Removes the comma after the last word. The string cannot be empty here, as the first mask is
  // always added.
  words.pop_back();
  // The other libraries are dropped before the lookup, so their entries are neither counted nor
  // able to fail the check.
  if (!only.empty())
    for (auto it = selectable.begin(); it != selectable.end();)
      it = it->first == only ? std::next(it) : selectable.erase(it);

  const CoverageResult result = check_coverage(selectable, data->second);
  std::printf(
      "natal option words:%s; orb record 0: %d aspects enabled, cusp aspects %s (checked on "
      "and off)\n",
      words.c_str(), aspects.active_count, aspects.cusp_aspects ? "on" : "off");
  std::map<std::string, std::pair<int, int>> counts;  // library -> (selectable, without text)
  int without = 0;
  for (const EntryStatus& e : result.entries) {
    auto& c = counts[e.library];
    ++c.first;
    if (e.state != EntryState::kText) {
      ++c.second;
      ++without;
    }
    if (args.list || e.state != EntryState::kText)
      std::printf("%s: %s: %s\n", e.library.c_str(), e.name.c_str(), state_text(e.state));
  }
  // The fixed list gives the order of the summary lines; a library with no selectable entry, or
  // one filtered out by --library, has no count and gets no line.
  for (const char* library : kNatalLibraries) {
    auto c = counts.find(library);
    if (c == counts.end()) continue;
    std::printf(
        "%-8s %5d entries the natal report can select, %5d with text, %5d without%s\n", library,
        c->second.first, c->second.first - c->second.second, c->second.second,
        result.library_found.at(library) ? "" : " (no readable library in the data folder)");
  }
  std::printf("coverage: %d entries without text\n", without);
  // Reads as (list or nothing missing) ? 0 : 1. With --list the command is a listing for writers,
  // so missing texts do not make it fail.
  return args.list || without == 0 ? 0 : 1;
}

// Reads the folders in the fixed order sources, helper, pages, whatever their order on the command
// line. ok becomes true only when at least one folder was named and none had a problem; callers
// must test it before using the result, which may be partial.
std::vector<SourceFolder> read_sources(const Args& args, bool* ok) {
  *ok = false;
  std::vector<SourceFolder> folders;
  std::vector<std::string> problems;
  bool any = false;
  for (const char* kind : {"sources", "helper", "pages"}) {
    auto it = args.values.find(kind);
    if (it == args.values.end()) continue;
    any = true;
    if (!platform::directory_exists(it->second)) {
      std::fprintf(stderr, "velmo_text_checks: %s is not a folder\n", it->second.c_str());
      return {};
    }
    const std::string k = kind;
    auto more = k == "sources" ? read_text_sources(it->second, problems)
                : k == "helper" ? read_helper_sources(it->second, problems)
                                : read_help_pages(it->second, problems);
    for (SourceFolder& f : more) folders.push_back(std::move(f));
  }
  if (!any) return {};
  // Problems of all folders are collected first and printed together, so one run shows them all.
  for (const std::string& p : problems) std::fprintf(stderr, "velmo_text_checks: %s\n", p.c_str());
  *ok = problems.empty();
  return folders;
}

int run_repeats(const Args& args) {
  bool ok = false;
  auto folders = read_sources(args, &ok);
  // The sum is the condition of the ?: operator. If a folder was named, read_sources has already
  // printed the reason and 2 is enough; if none was, the usage text explains what is needed.
  if (!ok) return args.values.count("sources") + args.values.count("helper") + args.values.count("pages") ? 2 : usage();
  std::set<std::string> accepted;
  if (auto it = args.values.find("accepted"); it != args.values.end()) {
    // A missing list is an empty one: the list is kept only while it has entries.
    if (platform::file_exists(it->second)) {
      auto list = read_word_list(it->second);
      if (!list) {
        std::fprintf(stderr, "velmo_text_checks: cannot read %s\n", it->second.c_str());
        return 2;
      }
      // Accepted lines go through the same folding as the sentences, so an entry may be pasted as
      // it stands in a text, with capitals and end mark.
      for (const std::string& line : *list) accepted.insert(normalize_sentence(line));
    }
  }
  std::size_t min_words = 1;
  if (auto it = args.values.find("min-words"); it != args.values.end())
    min_words = static_cast<std::size_t>(std::strtoul(it->second.c_str(), nullptr, 10));
  const auto repeats = find_repeated_sentences(folders, accepted, min_words);
  for (const RepeatedSentence& r : repeats) {
    std::printf("repeated in %zu entries: \"%s\"\n", r.places.size(), r.text.c_str());
    for (const SentencePlace& p : r.places)
      std::printf("  %s (%s:%d)\n", p.entry.c_str(), shown_path(p.file).c_str(), p.line);
  }
  std::printf("repeats: %zu sentences repeated across entries\n", repeats.size());
  // A repeat that is not accepted fails the check, even a single one.
  return repeats.empty() ? 0 : 1;
}

int run_spelling(const Args& args) {
  auto accepted_path = args.values.find("accepted");
  auto program = args.values.find("hunspell");
  auto dictionary = args.values.find("dictionary");
  if (accepted_path == args.values.end() || program == args.values.end() ||
      dictionary == args.values.end())
    return usage();
  bool ok = false;
  auto folders = read_sources(args, &ok);
  if (!ok) return args.values.count("sources") + args.values.count("helper") + args.values.count("pages") ? 2 : usage();
  // Unlike in run_repeats, there is no exception for a file that does not exist: a list that
  // cannot be read ends the check.
  auto accepted = read_word_list(accepted_path->second);
  if (!accepted) {
    std::fprintf(stderr, "velmo_text_checks: cannot read %s\n", accepted_path->second.c_str());
    return 2;
  }
  // An optional second list, merged into the first; a word in either one is accepted.
  if (auto more = args.values.find("more-accepted"); more != args.values.end()) {
    auto words = read_word_list(more->second);
    if (!words) {
      std::fprintf(stderr, "velmo_text_checks: cannot read %s\n", more->second.c_str());
      return 2;
    }
    accepted->insert(words->begin(), words->end());
  }
  std::string error;
  auto found = find_misspellings(folders, *accepted, program->second, dictionary->second, &error);
  // No result means the check did not take place, which must not pass as zero unknown words.
  if (!found) {
    std::fprintf(stderr, "velmo_text_checks: hunspell could not check the words: %s\n",
                 error.c_str());
    return 2;
  }
  // Each place is printed, but the set counts a word once: brigth on three lines is 3 unknown
  // words, 1 distinct.
  std::set<std::string> distinct;
  for (const WordPlace& w : *found) {
    std::printf("%s:%d: %s\n", shown_path(w.file).c_str(), w.line, w.word.c_str());
    distinct.insert(w.word);
  }
  std::printf("spelling: %zu unknown words (%zu distinct); accepted words are listed in %s\n",
              found->size(), distinct.size(), shown_path(accepted_path->second).c_str());
  return found->empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // argv[1] is read below, so the name of a check must be there.
  if (argc < 2) return usage();
  Args args;
  if (!parse(argc, argv, args)) return usage();
  const std::string check = argv[1];
  if (check == "coverage") return run_coverage(args);
  // Args is local to this file, so this check from another one gets the two members separately.
  if (check == "compat-coverage") return run_compat_coverage(args.values, args.list);
  if (check == "repeats") return run_repeats(args);
  if (check == "spelling") return run_spelling(args);
  return usage();
}
