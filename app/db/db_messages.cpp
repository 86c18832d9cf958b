// The messages of the database layer.
#include "app/db/db_messages.h"

#include <cerrno>

#include "app/db/key_compare.h"
#include "platform/debug_output.h"
#include "platform/message_sink.h"

namespace velmo::db {

void database_error(std::string_view subject, const char* text) {
  const std::string s(subject);
  platform::alert_box_ext(kDatabaseErrorCaption, platform::kBoxOk | platform::kIconStop,
                          "\"%s\" : %s", s.c_str(), text);
}

void database_error_key(std::string_view key, const char* text) {
  database_error(key_for_message(key), text);
}

void report_file_error(const std::string& path, int error_number) {
  int n = error_number == 0 ? EINVAL : error_number;
  // Another program holding the file locked is what the old platform called a sharing violation.
  if (n == EWOULDBLOCK) n = EACCES;
  platform::report_system_error(path, n);
  errno = 0;
}

void report_damaged_file(const std::string& path, const std::string& detail) {
  platform::debug_output(path + ": " + detail + "\n");
  report_file_error(path, EINVAL);
}

}  // namespace velmo::db
