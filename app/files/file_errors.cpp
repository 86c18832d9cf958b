// Reporting file problems through the system error report.
#include "app/files/file_errors.h"

#include <cerrno>

#include "platform/message_sink.h"

namespace velmo::files {

void report_file_error(const std::string& path) {
  int n = errno;
  // A short read leaves errno 0; it is reported like damaged data so that the box names the file.
  if (n == 0) n = EINVAL;
  platform::report_system_error(path, n);
  errno = 0;
}

void report_damaged_file(const std::string& path, const std::string& what) {
  int n = EINVAL;
  platform::report_system_error(what.empty() ? path : path + " (" + what + ")", n);
  errno = 0;
}

}  // namespace velmo::files
