// BIRTH_DB: the birth database of persons, keyed by name ("NBIRTHBS.DAT" / ".NDX" in the
// Database directory). A successful Get, Add or Replace sets the fetched state to 2.
#pragma once

#include <string>
#include <string_view>

#include "app/chart/birth_rec.h"
#include "app/db/keyed_db.h"

namespace velmo::db {

inline constexpr int kFetchedBirth = 2;

class BIRTH_DB : public KEYED_DB {
 public:
  explicit BIRTH_DB(const std::string& db_dir);

  const std::string& directory() const { return dir_; }

  // 0, or -1 when the name is empty, the database is not open or the person is not found. The
  // name found becomes the current key. `rect` (may be null) gets the stored rectification
  // record, or its first word 1 when the person has none.
  int get(std::string_view name, chart::BIRTH_REC& rec, chart::RECT_REC* rect);
  // The current key becomes the name.
  int add(const chart::BIRTH_REC& rec, const chart::RECT_REC* rect);
  // Old key: the current key, or the name when that is empty; new key: the name.
  int replace(const chart::BIRTH_REC& rec, const chart::RECT_REC* rect);
  int remove(std::string_view name);

 private:
  // Names of blanks only and text with control characters are refused with a message.
  bool storable(const chart::BIRTH_REC& rec);

 protected:
  std::optional<std::string> make_key(std::span<const std::uint8_t> record) const override;

 private:
  std::string dir_;
};

}  // namespace velmo::db
