// The stream a report is written to: a report file, or memory for tests and previews. Like the
// old buffered stream it keeps an error flag that every report step checks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace velmo::reports {

class ReportStream {
 public:
  virtual ~ReportStream() = default;

  void write(const void* data, std::size_t n);
  void write(std::string_view text) { write(text.data(), text.size()); }
  void put(char c) { write(&c, 1); }
  // Nonzero once any write failed; later writes are dropped.
  int error() const { return error_; }

 protected:
  // Writes all n bytes or returns false.
  virtual bool write_bytes(const std::uint8_t* data, std::size_t n) = 0;
  void set_error() { error_ = 1; }

 private:
  int error_ = 0;
};

// A report file open for binary writing.
class FileReportStream : public ReportStream {
 public:
  // Takes ownership of the open stream.
  FileReportStream(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  ~FileReportStream() override;
  FileReportStream(const FileReportStream&) = delete;
  FileReportStream& operator=(const FileReportStream&) = delete;

  const std::string& path() const { return path_; }
  std::FILE* file() const { return file_; }
  // Flushes and closes; false (and the error flag set) when that failed.
  bool close();
  // Gives the stream a buffer of 4096 bytes, or 2048, 1024, 256 when memory is short; returns
  // the size used, 0 when none could be had.
  std::size_t set_buffer();

 protected:
  bool write_bytes(const std::uint8_t* data, std::size_t n) override;

 private:
  std::FILE* file_;
  std::string path_;
  char* buffer_ = nullptr;
};

// Collects the report in memory; `limit` bytes at most (writes beyond fail, to test error paths).
class MemoryReportStream : public ReportStream {
 public:
  explicit MemoryReportStream(std::size_t limit = static_cast<std::size_t>(-1)) : limit_(limit) {}
  const std::string& bytes() const { return bytes_; }

 protected:
  bool write_bytes(const std::uint8_t* data, std::size_t n) override;

 private:
  std::string bytes_;
  std::size_t limit_;
};

}  // namespace velmo::reports
