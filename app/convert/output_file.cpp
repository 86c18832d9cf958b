// Output streams of the conversion.
#include "app/convert/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/paths.h"

namespace velmo::convert {
namespace {

// Bytes pass through one optional line-feed translation on their way into memory or into a stdio
// stream on a temporary file. create() opens that file, write() fills it, and commit() or
// discard() ends it; temp_ holds its name for as long as it is owned, even after detach() has
// closed the stream. The first failed write is remembered, makes later writes do nothing and turns
// commit() into a discard.
void translate(std::string_view bytes, bool text, std::string& out) {
  if (!text) {
    out.append(bytes);
    return;
  }
  out.reserve(out.size() + bytes.size() + bytes.size() / 16);
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    if (lf == std::string_view::npos) {
      out.append(bytes);
      return;
    }
    out.append(bytes.substr(0, lf));
    out += "\r\n";
    bytes.remove_prefix(lf + 1);
  }
}

}  // namespace

void StringOutput::write(std::string_view b) {
  translate(b, text_, bytes);
}

OutputFile::~OutputFile() {
  discard();
}

bool OutputFile::create(const std::string& path, bool text_mode) {
  discard();
  path_ = path;
  text_ = text_mode;
  failed_ = false;
  error_ = 0;
  position_ = 0;
  std::string dir = platform::directory_of(path);
  if (dir.empty()) dir = ".";
  // rename() cannot cross file systems, so the temporary file has to stand in the target's own
  // folder.
  std::string templ = platform::join_path(dir, "." + platform::file_name_of(path) + ".XXXXXX");
  const int fd = ::mkstemp(templ.data());
  if (fd < 0) return false;
  // A new file gets the permissions an ordinary create would give it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    const int e = errno;
    ::close(fd);
    ::unlink(templ.c_str());
    // close() and unlink() may change errno; the caller is to see the error of fdopen().
    errno = e;
    return false;
  }
  temp_ = templ;
  return true;
}

void OutputFile::write(std::string_view bytes) {
  if (!file_ || failed_) return;
  std::string translated;
  if (text_) translate(bytes, true, translated);
  const std::string_view out = text_ ? std::string_view(translated) : bytes;
  if (!out.empty() && std::fwrite(out.data(), 1, out.size(), file_) != out.size()) {
    failed_ = true;
    error_ = errno ? errno : EIO;
    return;
  }
  position_ += static_cast<long>(out.size());
}

std::string OutputFile::detach() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  // temp_ stays set, so commit() skips the flush and just renames.
  return temp_;
}

bool OutputFile::commit() {
  if (temp_.empty()) return false;
  if (failed_) {
    errno = error_;
    discard();
    return false;
  }
  errno = 0;
  bool ok = true;
  int e = 0;
  if (file_) {
    // fflush() hands the stdio buffer to the kernel and fsync() puts it on disk, both before the
    // rename replaces an older document.
    ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    e = errno;
    // The stream is closed even after a failed flush, but the first error is the one kept.
    if (std::fclose(file_) != 0 && ok) {
      ok = false;
      e = errno;
    }
    file_ = nullptr;
  }
  if (ok && std::rename(temp_.c_str(), path_.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(temp_.c_str());
    error_ = e ? e : EIO;
    errno = error_;
  }
  temp_.clear();
  return ok;
}

void OutputFile::discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    const int e = errno;
    ::unlink(temp_.c_str());
    errno = e;
    temp_.clear();
  }
}

}  // namespace velmo::convert
