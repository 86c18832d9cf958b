// Report streams over files and memory.
#include "app/reports/report_stream.h"

#include <cstdlib>
#include <new>

namespace velmo::reports {

// Passes report bytes to a file or to memory behind one lasting error flag: after a failure
// write() no longer reaches write_bytes, so a caller may make several writes and check error()
// once. The file stream owns its file and its stdio buffer until close().
void ReportStream::write(const void* data, std::size_t n) {
  if (error_ || n == 0) return;
  if (!write_bytes(static_cast<const std::uint8_t*>(data), n)) error_ = 1;
}

FileReportStream::~FileReportStream() {
  close();
}

bool FileReportStream::close() {
  if (!file_) return error() == 0;
  bool ok = std::fflush(file_) == 0;
  // fclose stands first in the test so that the file is closed even after a failed flush. The
  // buffer is freed only afterwards because stdio uses it until then.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  std::free(buffer_);
  buffer_ = nullptr;
  if (!ok) set_error();
  return ok && error() == 0;
}

std::size_t FileReportStream::set_buffer() {
  if (!file_) return 0;
  for (std::size_t size : {4096u, 2048u, 1024u, 256u}) {
    char* b = static_cast<char*>(std::malloc(size));
    if (!b) continue;
    if (std::setvbuf(file_, b, _IOFBF, size) == 0) {
      std::free(buffer_);
      buffer_ = b;
      return size;
    }
    std::free(b);
  }
  return 0;
}

bool FileReportStream::write_bytes(const std::uint8_t* data, std::size_t n) {
  if (!file_) return false;
  return std::fwrite(data, 1, n, file_) == n && !std::ferror(file_);
}

bool MemoryReportStream::write_bytes(const std::uint8_t* data, std::size_t n) {
  if (bytes_.size() + n > limit_) {
    // Keeps the part that still fits: with a limit of 10 and 8 bytes held, a 5-byte write stores 2
    // and fails.
    bytes_.append(reinterpret_cast<const char*>(data), limit_ - bytes_.size());
    return false;
  }
  bytes_.append(reinterpret_cast<const char*>(data), n);
  return true;
}

}  // namespace velmo::reports
