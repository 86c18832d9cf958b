// KEYED_DB: a database of a data file of variable-length records and its index, with the record
// operations Get, Add, Replace and Delete, their messages, and the two whole-file scans: Rebuild
// index from the data file and Merge another data file in. Each kind of database supplies how a
// record's key is made from its stored bytes.
//
// Every operation that writes is one change, all or nothing even if the process dies at any
// moment: its writes wait in memory until it ends, then go to disk under the rollback journal
// beside the files ("NBIRTHBS.JNL" beside "NBIRTHBS.DAT"), synced unless syncing is off
// (db_io.h). A journal found at open is rolled back, and that is reported once. Rebuild index
// writes a new index beside the old and renames it over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/data_file.h"
#include "app/db/free_space_list.h"
#include "app/db/index_node.h"
#include "app/db/keyed_index.h"
#include "app/db/rollback_journal.h"
#include "platform/progress.h"

namespace velmo::db {

// Asks the user for a file (title of the dialog, filter); nullopt when none was chosen.
using FileChooser =
    std::function<std::optional<std::string>(const char* title, const char* filter)>;

class KEYED_DB {
 public:
  // `max_key_length` is the longest key this kind of database takes (at most 101).
  KEYED_DB(std::string data_path, std::string index_path, std::size_t max_key_length);
  virtual ~KEYED_DB();
  KEYED_DB(const KEYED_DB&) = delete;
  KEYED_DB& operator=(const KEYED_DB&) = delete;

  // Opens the index (creating it when missing) and loads the free-space list; 0 or -1.
  int open();
  // Closes the index and saves the free-space list; 0 or -1.
  int close();
  bool is_open() const { return index_ && index_->is_open(); }

  // 0 done, -1 not done (the reason already shown, or an empty key, which is refused silently).
  int get(std::string_view key);
  int add(std::span<const std::uint8_t> record, std::string_view key);
  int replace(std::span<const std::uint8_t> record, std::string_view old_key,
              std::string_view new_key);
  int remove(std::string_view key);

  // Rebuilds the index from the data file; the database is closed afterwards. 0 done, -1 not.
  int rebuild_index(const char* message, platform::Progress& progress);
  // Adds every live record of a chosen data file whose key is new; the database is closed
  // afterwards. 0 done (or nothing chosen), -1 stopped.
  int merge(const char* message, const char* title, const FileChooser& choose,
            platform::Progress& progress);

  // The record last read by get(), with its stored length.
  std::span<const std::uint8_t> record() const { return {record_.data(), record_length_}; }
  const INDEX_ENTRY& current_entry() const { return current_; }
  const std::string& current_key() const { return current_key_; }
  void set_current_key(std::string key) { current_key_ = std::move(key); }
  int fetched_state() const { return fetched_state_; }
  void set_fetched_state(int state) { fetched_state_ = state; }

  KEYED_INDEX* index() { return index_.get(); }
  const FREE_SPACE_LIST& free_space() const { return free_space_; }
  DataFile& data_file() { return data_; }
  const std::string& data_path() const { return data_.path(); }
  const std::string& index_path() const { return index_path_; }
  std::string journal_path() const { return journal_.path(); }
  std::size_t max_key_length() const { return max_key_length_; }

  // The path of the rollback journal of a database with this data file: its extension ".JNL".
  static std::string journal_path_for(const std::string& data_path);

 protected:
  // The key of a record from its stored bytes (header included); nullopt when the record holds
  // none.
  virtual std::optional<std::string> make_key(std::span<const std::uint8_t> record) const = 0;

 private:
  bool key_acceptable(std::string_view key);
  // Rolls back a journal left by a change that did not finish, with the files open; reported.
  bool recover(int index_fd);
  // Ends an operation: writes its change under the journal (0), or, on failure (reported),
  // leaves the files as they were (-1). abandon() gives the change up.
  int commit();
  void abandon();
  // Takes space for a record, writes it with its length field set to the space's length, and
  // gives the position and length; -1 when the write failed.
  std::int32_t store_record(std::span<const std::uint8_t> record, int& length,
                            bool& from_free_list);
  // Offers a record's space for reuse and marks it deleted.
  void discard_record(std::int32_t position, int length);
  int run_rebuild(platform::Progress& progress);

  DataFile data_;
  std::string index_path_;
  std::size_t max_key_length_;
  std::unique_ptr<KEYED_INDEX> index_;
  FREE_SPACE_LIST free_space_;
  FREE_SPACE_LIST disk_free_space_;  // the list as on disk
  RollbackJournal journal_;
  INDEX_ENTRY current_;
  std::string current_key_;
  std::vector<std::uint8_t> record_;
  std::size_t record_length_ = 0;
  int fetched_state_ = 0;
};

}  // namespace velmo::db
