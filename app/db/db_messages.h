// The messages of the database layer: the "DATABASE ERROR!!" box and its texts, and the system
// error report for a file whose bytes make no sense.
#pragma once

#include <string>
#include <string_view>

namespace velmo::db {

inline constexpr const char* kDatabaseErrorCaption = "DATABASE ERROR!!";

inline constexpr const char* kKeyAlreadyInIndex = "KEY ALREADY IN INDEX ERROR!!";
inline constexpr const char* kCouldNotAddKey = "COULD NOT ADD KEY ERROR!!";
inline constexpr const char* kOldKeyNotFoundAdding = "OLD KEY NOT FOUND TO REPLACE ERROR, ADDING!!";
inline constexpr const char* kErrorWritingData = "ERROR WRITING DATA";
inline constexpr const char* kCouldNotAddNewKey = "COULD NOT ADD NEW KEY ERROR!!";
inline constexpr const char* kKeyNotFound = "KEY NOT FOUND ERROR!!";
inline constexpr const char* kKeyNotFoundToDelete = "KEY NOT FOUND TO DELETE ERROR!!";
inline constexpr const char* kCouldNotDeleteOld = "COULD NOT DELETE OLD FROM INDEX ERROR!!";
inline constexpr const char* kErrorAddingKey = "ERROR ADDING KEY TO INDEX";
inline constexpr const char* kErrorAddingKeyMayBeDup = "ERROR ADDING KEY TO INDEX MAY BE DUP!";
inline constexpr const char* kFailedFirstKey = "Failed first key function";
// Our own text for keys the index cannot hold.
inline constexpr const char* kKeyTooLong = "KEY TOO LONG ERROR!!";

// The "DATABASE ERROR!!" box: "\"subject\" : text", the subject being a key (its separator
// bytes shown as ';') or a path.
void database_error(std::string_view subject, const char* text);
void database_error_key(std::string_view key, const char* text);

// The system error report for `path` with the run-time error number `error_number`; a 0 (a short
// read or write, which sets none) is reported as an invalid-argument error so that the box still
// names the file.
void report_file_error(const std::string& path, int error_number);
// A file whose contents are damaged: the detail goes to the debugging output, the box is the
// system error report naming the file.
void report_damaged_file(const std::string& path, const std::string& detail);

}  // namespace velmo::db
