// The rollback journal beside a database's files ("NBIRTHBS.JNL", "NLOCATIN.JNL"). Before a
// change writes into the files, the sizes the files had and the old bytes of every region it
// overwrites go into the journal, which is synced first; the change is committed when the journal
// is ended (its signature overwritten). A complete journal found when the database opens belongs to
// a change that was cut short: its old bytes go back and the files are cut to their old sizes, so
// the database holds its state before that change. A journal that is not complete was never acted
// on and is dropped. The journal may instead list renames that replace whole files (a rebuilt pick
// list and its index, the installed location database); those are finished when it is found. After
// a clean close no journal remains.
//
// Journal file:
//   OFFSET  SIZE  CONTENT
//   0       8     "VLMJRNL1"
//   8       4     kind: 1 old bytes, 2 renames
//   12      4     bytes of the whole journal, checksum included
//   16      ...   kind 1: files F (4), F old sizes (8 each), regions R (4), then R times: file
//                 number (4), position (8), length n (4), n old bytes
//                 kind 2: renames N (4), then N times: from and to, each NUL-ended (relative to
//                 the journal's folder unless absolute)
//   end-4   4     checksum of every byte before it: FNV-1a (64-bit) over 8-byte little-endian
//                 words, the last padded with zeros, the halves xor-ed
// Bytes after the length given are left from an older journal and mean nothing.
// Integers little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace velmo::db {

class RollbackJournal {
 public:
  struct Region {
    int file = 0;
    std::int64_t position = 0;
    std::vector<std::uint8_t> old;
  };
  enum class Recovery { kNone, kRolledBack, kRenamed, kFailed };

  explicit RollbackJournal(std::string path) : path_(std::move(path)) {}
  ~RollbackJournal();
  RollbackJournal(const RollbackJournal&) = delete;
  RollbackJournal& operator=(const RollbackJournal&) = delete;

  const std::string& path() const { return path_; }
  // Between begin_change() and the end of the change: the files may hold part of it.
  bool hot() const { return hot_; }

  // Writes and syncs the journal of one change. False with errno set: nothing of the change may
  // then be written.
  bool begin_change(std::span<const std::int64_t> sizes, const std::vector<Region>& regions);
  // Commits the change by ending the journal.
  bool end_change();
  // Removes the journal file; at a clean close.
  bool remove();

  // Acts on a journal left by a process that did not finish: rolls its old bytes back into the
  // files (descriptors by file number, -1 for a file that is not there) or finishes its renames,
  // then removes it. kFailed with errno set when a file could not be written.
  Recovery recover(std::span<const int> fds);

  // Replaces files by renaming each `from` over its `to`, all or none as seen after a crash: the
  // list goes into the journal first and is finished by recover() if the process dies.
  bool rename_all(const std::vector<std::pair<std::string, std::string>>& renames);

 private:
  bool write_journal(std::uint32_t kind, const std::vector<std::uint8_t>& body);
  std::string folder() const;
  std::string relative(const std::string& path) const;
  std::string absolute(const std::string& name) const;

  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  bool hot_ = false;
};

}  // namespace velmo::db
