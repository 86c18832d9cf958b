// velmo files: the chart file list of the user's folders — list, show, sort, rebuild, delete,
// edit names and comments, clear the checked marks.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/files/chart_file.h"
#include "app/files/chart_file_list.h"
#include "cli/chart_file_arg.h"
#include "cli/command.h"
#include "platform/code_page.h"
#include "platform/directories.h"
#include "platform/paths.h"
#include "platform/progress.h"

namespace velmo::cli {
namespace {

using files::CHART_FILE_LIST;
using files::FILE_LIST_ENTRY;

// Subcommands load the chart file list afresh through open_list() and act on slots, which are
// positions in that list and hold only until an entry is taken out. Entries named by the user go
// through find_entry, which prints the reason itself when it finds none, so callers just return.
// Deleting and clearing marks end with an explicit save; editing, sorting and rebuilding each hand
// the work to one method of the list. Text in the list is ANSI and is converted at the edges, to
// UTF-8 for output and back for new names and comments.
void fail(const std::string& message) {
  std::fprintf(stderr, "velmo files: %s\n", message.c_str());
  exit_status() = 1;
}

// The caller owns the list. References to its entries, as the functions below take them, are good
// only while the returned pointer lives.
std::unique_ptr<CHART_FILE_LIST> open_list() {
  const platform::DirectorySet& f = platform::directories();
  auto list = std::make_unique<CHART_FILE_LIST>(f.user, f.temp);
  list->load();
  return list;
}

int kind_of(const std::string& kind) {
  if (kind == "reports") return files::kKindReports;
  if (kind == "graphics") return files::kKindGraphics;
  // Also the answer for any unknown word, but the options' checks let only the three listed kinds
  // through.
  return files::kKindAll;
}

std::string utf8(const std::string& ansi) {
  return platform::ansi_to_utf8(ansi);
}

// The slot is passed in because an entry does not know its own position. Text is converted first,
// as JSON strings must be UTF-8, and the number flags become true or false.
nlohmann::ordered_json entry_json(int slot, const FILE_LIST_ENTRY& e) {
  nlohmann::ordered_json j;
  j["slot"] = slot;
  j["name"] = utf8(e.name);
  j["comments"] = utf8(e.comments);
  j["chart_type"] = e.chart_type;
  j["type_name"] = files::chart_type_name(e.chart_type);
  j["file_name"] = utf8(e.file_name);
  j["file_number"] = e.file_number;
  j["has_comment_file"] = e.has_comment_file != 0;
  j["has_companion_file"] = e.has_companion_file != 0;
  j["checked"] = e.checked != 0;
  return j;
}

// An entry by its slot number, file name, path or listed name; -1 after saying why not.
int find_entry(CHART_FILE_LIST& list, const std::string& which) {
  std::string error;
  const std::optional<int> slot = find_chart_entry(list, which, files::kKindAll, error);
  if (!slot) {
    fail(error);
    // Slots count from 0, so a negative number cannot be mistaken for an entry.
    return -1;
  }
  return *slot;
}

void list_entries(const std::string& kind, bool json) {
  auto list = open_list();
  const int k = kind_of(kind);
  const auto& slots = list->slots();
  if (json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    // i counts all entries, including those the kind filter passes over, so a slot printed here
    // can be given to show, edit or delete as it is.
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (files::entry_of_kind(slots[i], k))
        out.push_back(entry_json(static_cast<int>(i), slots[i]));
    std::printf("%s\n",
                out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    return;
  }
  int shown = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const FILE_LIST_ENTRY& e = slots[i];
    if (!files::entry_of_kind(e, k)) continue;
    std::printf("%4zu %c %-13s %-14s %s%s%s\n", i, e.checked ? '*' : ' ', utf8(e.file_name).c_str(),
                files::chart_type_name(e.chart_type), utf8(e.name).c_str(),
                e.comments.empty() ? "" : " -- ", utf8(e.comments).c_str());
    ++shown;
  }
  if (shown == 0) std::printf("The chart file list is empty (%s).\n", list->path().c_str());
}

void show_entry(const std::string& which, bool json) {
  auto list = open_list();
  const int slot = find_entry(*list, which);
  if (slot < 0) return;
  const FILE_LIST_ENTRY& e = *list->entry(slot);
  const std::string path = list->chart_path(e);
  // An entry whose file is gone is still shown, with exit status 0; the output only marks it. An
  // empty path counts as missing without asking the file system.
  const bool exists = !path.empty() && platform::file_exists(path);
  if (json) {
    nlohmann::ordered_json j = entry_json(slot, e);
    j["path"] = path;
    j["exists"] = exists;
    std::printf("%s\n",
                j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    return;
  }
  std::printf("Name:        %s\n", utf8(e.name).c_str());
  std::printf("Comments:    %s\n", utf8(e.comments).c_str());
  std::printf("Chart Type:  %s (%d)\n", files::chart_type_name(e.chart_type), e.chart_type);
  std::printf("File Name:   %s (number %u)%s\n", utf8(e.file_name).c_str(), e.file_number,
              exists ? "" : "  -- the file is missing");
  std::printf("Path:        %s\n", path.c_str());
  // Both flags give ".CMT .CPG", one alone gives just its own ending, and "none" appears only when
  // neither is set.
  std::printf("Companions:  %s%s\n", e.has_comment_file ? ".CMT " : "",
              e.has_companion_file ? ".CPG" : (e.has_comment_file ? "" : "none"));
  std::printf("Checked:     %s\n", e.checked ? "yes" : "no");
}

void delete_entries(const std::vector<std::string>& which, bool keep_files) {
  auto list = open_list();
  // Resolve every name first: deleting moves the later entries up.
  std::vector<int> slots;
  for (const std::string& w : which) {
    const int slot = find_entry(*list, w);
    // One name that is not found ends the command while the list is still whole, so the other
    // entries named are not deleted either.
    if (slot < 0) return;
    slots.push_back(slot);
  }
  // Sorting through reverse iterators puts the highest slot first. For 2, 5, 2 this gives 5, 2, 2
  // and then 5, 2: taking out 5 leaves slot 2 where it was, whereas taking out 2 first would move
  // the other entry to 4.
  std::sort(slots.rbegin(), slots.rend());
  // The same entry may be named twice, say by number and by file name. A second delete of its slot
  // would hit the entry that had moved up into it. Equal slots are neighbours after the sort, as
  // unique needs.
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  for (int slot : slots) keep_files ? list->take_out_entry(slot) : list->delete_entry(slot);
  if (!list->save()) exit_status() = 1;
}

// A null pointer means "leave as it is", while an empty string is a real new value.
void edit_entry(const std::string& which, const std::string* name, const std::string* comments) {
  auto list = open_list();
  const int slot = find_entry(*list, which);
  if (slot < 0) return;
  const FILE_LIST_ENTRY& e = *list->entry(slot);
  // Starts from the present texts, so a field the user did not give is passed on unchanged.
  files::NameAnswer answer{e.name, e.comments};
  if (name) answer.name = platform::utf8_to_ansi(*name);
  if (comments) answer.comments = platform::utf8_to_ansi(*comments);
  if (!list->edit_entry(slot, answer)) exit_status() = 1;
}

// One set of values serves all subcommands, as a run accepts exactly one of them. The defaults
// apply when an option is left out.
struct FilesArgs {
  std::string kind = "all";
  bool json = false;
  std::string which;
  std::vector<std::string> many;
  bool keep_files = false;
  std::string name, comments;
};

const RegisterCommand reg([](CLI::App& app) {
  auto* cmd =
      app.add_subcommand("files", "The chart file list: list, show, sort, rebuild, delete, edit");
  cmd->require_subcommand(1);
  auto args = std::make_shared<FilesArgs>();
  const std::vector<std::string> kinds = {"all", "reports", "graphics"};

  auto* list =
      cmd->add_subcommand("list", "List the entries (slot, checked mark, file, type, name)");
  list->add_option("--kind", args->kind, "all, reports or graphics")->check(CLI::IsMember(kinds));
  list->add_flag("--json", args->json, "A JSON array of the entries");
  list->callback([args] { list_entries(args->kind, args->json); });

  auto* show = cmd->add_subcommand("show", "Show one entry");
  show->add_option("entry", args->which, "File name (NATAL0.OUT), path, slot number or listed name")
      ->required();
  show->add_flag("--json", args->json, "One JSON object");
  show->callback([args] { show_entry(args->which, args->json); });

  auto* sort = cmd->add_subcommand("sort", "Sort the list by name, comments and type");
  // The temporary list lives until the end of the statement, so it is still there while sort()
  // runs.
  sort->callback([] { open_list()->sort(); });

  auto* rebuild =
      cmd->add_subcommand("rebuild", "Add the chart files of the chart folder that the list lacks");
  rebuild->callback([] {
    auto l = open_list();
    platform::StderrProgress progress;
    l->rebuild_command(progress);
  });

  auto* del = cmd->add_subcommand("delete", "Delete entries and their files");
  del->add_option("entries", args->many, "File names, paths, slot numbers or listed names")
      ->required();
  del->add_flag("--keep-files", args->keep_files,
                "Take the entries out of the list, keep the files");
  del->callback([args] { delete_entries(args->many, args->keep_files); });

  auto* edit =
      cmd->add_subcommand("edit", "Change an entry's name or comments (and its file's header)");
  edit->add_option("entry", args->which, "File name, path, slot number or listed name")->required();
  auto* name = edit->add_option("--name", args->name, "The new name (at most 50 characters)");
  auto* comments =
      edit->add_option("--comments", args->comments, "The new comments (at most 50 characters)");
  // count() tells an option given as --name "" from one not given: the first passes a pointer to
  // an empty text, the second a null pointer.
  edit->callback([args, name, comments] {
    edit_entry(args->which, name->count() ? &args->name : nullptr,
               comments->count() ? &args->comments : nullptr);
  });

  auto* clear = cmd->add_subcommand("clear-checked", "Clear the checked marks");
  clear->add_option("--kind", args->kind, "all, reports or graphics")->check(CLI::IsMember(kinds));
  // Without --kind the default "all" applies, so the marks of reports and graphics are both
  // cleared.
  clear->callback([args] {
    auto l = open_list();
    l->clear_checked(kind_of(args->kind));
    if (!l->save()) exit_status() = 1;
  });
});

}  // namespace
}  // namespace velmo::cli
