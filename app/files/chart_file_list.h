// CHART_FILE_LIST: the catalogue of every chart file the system produced, kept in memory while
// the program runs and stored in "NVLMFIL.LST".
//
// "NVLMFIL.LST" (little-endian):
//   OFFSET       SIZE  CONTENT
//        0          2  count of entries (16-bit)
//        2  126 x cnt  the FILE_LIST_ENTRY records, in list order
//
// The chart files themselves (".OUT", ".GRA" and their ".CMT"/".CPG" companions) live in the
// chart directory. A file name comes only from the list's own naming or from a file found in the
// chart directory; an entry whose file_name is not a plain name (a path separator, "..") is
// refused, so no operation reaches outside the chart directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/file_list_entry.h"
#include "platform/progress.h"

namespace velmo::files {

struct SessionBlocks;

inline constexpr const char* kFileListName = "NVLMFIL.LST";

// Buttons of the list's dialogs.
inline constexpr int kButtonOk = 1;
inline constexpr int kButtonCancel = 2;
inline constexpr int kButtonNo = 200;  // "No--Don't" of FILE_KILL, "No" of QUIT

struct NameAnswer {
  std::string name;
  std::string comments;
};

struct KillAnswer {
  int button = kButtonCancel;   // kButtonOk "OK--Delete", kButtonNo "No--Don't", kButtonCancel
  bool continue_to_ask = true;  // the "Continue To Ask?" box as the user left it
};

// The answers of the list's dialogs, supplied by whoever shows them (the desktop program's
// dialogs, the command line's flags, a test's script).
class ChartFileDialogs {
 public:
  virtual ~ChartFileDialogs() = default;
  // "FILE_NAME" ("Name For Chart in File List"): nullopt for Cancel.
  virtual std::optional<NameAnswer> name_chart(const std::string& default_name,
                                               const std::string& default_comments,
                                               const std::string& type_name) = 0;
  // "FILE_KILL" ("OK To Delete File?") for one entry; the box starts as `continue_to_ask`.
  virtual KillAnswer confirm_kill(const FILE_LIST_ENTRY& entry, bool continue_to_ask) = 0;
  // "FILE_EDIT" ("Edit Name For Chart in File List."): nullopt for Cancel.
  virtual std::optional<NameAnswer> edit_entry(const FILE_LIST_ENTRY& entry) = 0;
  // "QUIT" ("Do You Want To Save File List?"): kButtonOk (Yes), kButtonNo, kButtonCancel.
  virtual int quit_question() = 0;
};

// The heading of a file being viewed or printed.
struct ChartFileIdentity {
  FILE_LIST_ENTRY entry;  // chart_type -1 for a helper file, -2 for a comment file
  bool ansi_text = false;
};

class CHART_FILE_LIST {
 public:
  CHART_FILE_LIST() = default;
  CHART_FILE_LIST(std::string user_directory, std::string chart_directory);

  // The list file lives in the User directory, the chart files in the chart (Temp) directory.
  void set_directories(const std::string& user_directory, std::string chart_directory);
  const std::string& path() const { return path_; }
  const std::string& chart_directory() const { return chart_directory_; }

  // Reads "NVLMFIL.LST", rebuilding it first when it does not exist.
  void load();
  // Writes every used entry; false on failure (reported).
  bool save();
  // Saves when modified and lets the memory be discarded.
  void release();
  // The system reclaiming discardable memory: the entries are read again on their next use.
  void discard();
  // At exit: saves when modified and frees the entries; nothing while the list is in use.
  void free_list();

  // Name new chart files: the naming dialog, then the entries (report type, and type + 15 when
  // the chart also has a graphic file), each also appended to "NVLMFIL.LST" at once. Returns 0
  // with the new entries' slots and file names, 1 when cancelled or failed.
  int name_new_chart_files(ChartFileDialogs& dialogs, int report_type, bool with_graphic,
                           const std::string& default_name, const std::string& default_comments,
                           std::vector<int>* slots = nullptr,
                           std::vector<std::string>* file_names = nullptr);
  // The same with the dialog's answers given.
  int add_chart_files(int report_type, bool with_graphic, const std::string& name,
                      const std::string& comments, std::vector<int>* slots = nullptr,
                      std::vector<std::string>* file_names = nullptr);

  // Deletes (with its files) the first entry whose file_name is the last component of `path`.
  void remove_by_file_name(std::string_view path);
  // Deletes the entry with its file and its ".CMT"/".CPG" companions.
  bool delete_entry(int slot);
  // Removes the entry and keeps its files.
  bool take_out_entry(int slot);
  // Puts an entry at the place of entry `at` (Paste, Undo); false for an entry whose file_name
  // is not a plain file name.
  bool insert_entry(const FILE_LIST_ENTRY& entry, int at);
  // "FILE_KILL" over the checked entries of `kind` (checked mode) or over entry `current`; the
  // list is saved afterwards.
  void kill(ChartFileDialogs& dialogs, int kind, bool checked_mode, int current);
  // "FILE_EDIT", then the file's header rewritten in its own generation and the list saved.
  bool edit(ChartFileDialogs& dialogs, int slot);
  bool edit_entry(int slot, const NameAnswer& answer);
  // Appends an entry to "NVLMFIL.LST" for every ".OUT"/".GRA" file of the chart directory that
  // the list does not hold. False when nothing could be done (reported).
  bool rebuild(platform::Progress& progress);
  // Command 712: rebuild, then read the list again from the file and sort it.
  void rebuild_command(platform::Progress& progress);
  // Command 715.
  void sort();
  void clear_checked(int kind);
  // The check mark of one entry (a click in its list window); false for a free or unknown slot.
  bool set_checked(int slot, bool checked);

  int count(int kind);
  int count_checked(int kind);
  std::vector<int> collect_checked(int kind, int most);
  int first(int kind);
  int last(int kind);
  int nth(int kind, int n);

  // Command 703: the chart data blocks of the entry's file into the session's records.
  bool read_file_into_data(int slot, files::SessionBlocks& session);
  // The quit question's effects; false when the exit is cancelled.
  bool quit(ChartFileDialogs& dialogs);

  // The full path of an entry's file, or empty for an entry whose file_name is not a plain name.
  std::string chart_path(const FILE_LIST_ENTRY& entry) const;

  const std::vector<FILE_LIST_ENTRY>& slots();
  const FILE_LIST_ENTRY* entry(int slot);
  int used_count() const { return used_; }
  int slot_count() const { return static_cast<int>(entries_.size()); }
  int next_file_number() const { return next_number_; }
  bool loaded() const { return loaded_; }
  bool modified() const { return modified_; }
  bool in_use() const { return in_use_; }
  std::size_t allocated_bytes() const { return allocated_; }
  void set_modified() { modified_ = true; }

 private:
  struct InUse;
  void ensure_loaded();
  bool append_to_file(const FILE_LIST_ENTRY& entry);
  // The entry for a new file of `type`; false when no free name was found.
  bool make_file_name(FILE_LIST_ENTRY& entry, int type, bool with_graphic);
  int add_entry(const FILE_LIST_ENTRY& entry);
  bool listed(std::string_view file_name) const;
  void remove_slot(int slot);
  bool valid_slot(int slot) const;
  void delete_files(const FILE_LIST_ENTRY& entry);

  std::string path_;
  std::string chart_directory_;
  std::vector<FILE_LIST_ENTRY> entries_;
  int used_ = 0;
  std::size_t allocated_ = 0;
  int next_number_ = 0;
  bool loaded_ = false;
  bool modified_ = false;
  bool in_use_ = false;
  bool discardable_ = false;
};

// Opens a chart, helper or comment file and makes the entry for its heading. `helper_title` is
// the title of a helper file (a path containing ".HLP"). nullopt when the file cannot be opened
// (reported).
std::optional<ChartFileIdentity> open_chart_identity(const std::string& path,
                                                     const std::string& helper_title = {});

// The order of the list: name, then comments (both without regard to case), then type names.
bool entry_less(const FILE_LIST_ENTRY& a, const FILE_LIST_ENTRY& b);

}  // namespace velmo::files
