// How file problems reach the user: the system error report naming the file, for failed system
// calls and for files whose contents are damaged.
#pragma once

#include <string>

namespace velmo::files {

// The system error report for `path` with the current errno (nothing when errno is 0; a failed
// call that left errno 0, such as a short read, is reported as invalid data).
void report_file_error(const std::string& path);
// A file whose bytes contradict its own layout (a count beyond its end, an offset outside its
// data): the system error report with the path and what is wrong, as an invalid-data error.
void report_damaged_file(const std::string& path, const std::string& what);

}  // namespace velmo::files
