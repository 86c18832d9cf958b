// Where a writer's bytes go. The output file of a conversion is written under a temporary name
// in the chosen folder and renamed over the chosen name only when the whole run succeeded, so
// that a failed or cancelled run leaves nothing under that name.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace velmo::convert {

class Output {
 public:
  virtual ~Output() = default;
  // Text mode writes every line feed as carriage return and line feed; binary writes the bytes.
  virtual void write(std::string_view bytes) = 0;
  virtual bool failed() const = 0;
  // Bytes on disk so far (after the line-feed translation).
  virtual long position() const = 0;
};

// Output into memory, for tests and for writers that build a document before packing it.
class StringOutput : public Output {
 public:
  explicit StringOutput(bool text_mode = false) : text_(text_mode) {}
  void write(std::string_view bytes) override;
  bool failed() const override { return false; }
  long position() const override { return static_cast<long>(bytes.size()); }
  std::string bytes;

 private:
  bool text_;
};

class OutputFile : public Output {
 public:
  OutputFile() = default;
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file beside `path`; false (errno set) when that is not possible.
  bool create(const std::string& path, bool text_mode);
  void write(std::string_view bytes) override;
  bool failed() const override { return failed_; }
  long position() const override { return position_; }
  int error() const { return error_; }
  // Flushes, closes and renames the temporary file to the chosen name; false (errno set) on
  // failure, when the temporary file is removed.
  bool commit();
  // Closes the stream and gives the temporary file's path, for a writer that writes it itself;
  // commit() then renames it.
  std::string detach();
  // Removes the temporary file.
  void discard();
  const std::string& path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_, temp_;
  bool text_ = false;
  bool failed_ = false;
  int error_ = 0;
  long position_ = 0;
};

}  // namespace velmo::convert
