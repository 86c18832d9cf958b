// Where things are, and small file helpers.
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace velmo::platform {
namespace {

// An unset variable and one set to nothing both come back empty, so the callers here treat an
// empty value as not set.
std::string env_or_empty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The fallback keeps the derived folders absolute: with an empty home, join_path would give plain
// ".config", which depends on the current folder.
std::string home_directory() {
  std::string home = env_or_empty("HOME");
  return home.empty() ? std::string("/tmp") : home;
}

std::string executable_directory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable link the data folder is looked for relative to the current folder, as
  // "./../share/velmo".
  if (ec) return ".";
  return exe.parent_path().string();
}

}  // namespace

std::string main_directory() {
  std::string over = env_or_empty("VELMO_MAIN");
  // The override is read on each call, so it still wins after the installed path below has been
  // computed and kept.
  if (!over.empty()) return over;
  // The executable does not move while it runs; the engine asks for this on every chart.
  static const std::string installed = [] {
    std::filesystem::path p =
        std::filesystem::path(executable_directory()) / ".." / "share" / "velmo";
    std::error_code ec;
    // Resolves ".." and links in the part of the path that exists and accepts a missing rest:
    // /opt/v/bin/../share/velmo becomes /opt/v/share/velmo. If that fails, the path is only tidied
    // as text.
    auto canon = std::filesystem::weakly_canonical(p, ec);
    return ec ? p.lexically_normal().string() : canon.string();
  }();
  return installed;
}

std::string config_directory() {
  std::string xdg = env_or_empty("XDG_CONFIG_HOME");
  return join_path(xdg.empty() ? join_path(home_directory(), ".config") : xdg, "velmo");
}

std::string user_data_directory() {
  std::string xdg = env_or_empty("XDG_DATA_HOME");
  return join_path(xdg.empty() ? join_path(home_directory(), ".local/share") : xdg, "velmo");
}

std::string settings_file_path() {
  std::string over = env_or_empty("VELMO_INI");
  if (!over.empty()) return over;
  return join_path(config_directory(), "VELMOW.INI");
}

// Slashes are converted first, so the prefix test needs one spelling only: "C:\VELMOW\A.DAT"
// becomes "C:/VELMOW/A.DAT" and then main_directory() + "/A.DAT".
std::string native_path(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  // The old default installation folder stands for the main directory.
  static constexpr std::string_view kOldMain = "c:/velmow";
  if (p.size() >= kOldMain.size()) {
    bool match = true;
    for (std::size_t i = 0; i < kOldMain.size(); ++i) {
      char c = p[i];
      // Folds a copy of the character, so the match ignores case while the returned path keeps the
      // case it came with.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != kOldMain[i]) match = false;
    }
    // The prefix must end at a folder boundary: "C:/VELMOW2/X" matches all nine characters but is
    // followed by '2', so it stays outside the main directory.
    if (match && (p.size() == kOldMain.size() || p[kOldMain.size()] == '/'))
      return main_directory() + p.substr(kOldMain.size());
  }
  return p;
}

// Leading slashes of the name are dropped, so an absolute name still lands below dir: "/a/" and
// "/b" give "/a/b".
std::string join_path(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string out(dir);
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

std::string file_name_of(std::string_view path) {
  // Splits at either separator; a path that ends in one gives an empty name.
  std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The result is never empty: "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x". Only
// '/' counts here, so a path written with backslashes is taken as a bare name.
std::string directory_of(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A NUL inside the name would cut it short once it is passed on as a C string.
  return name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool file_exists(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a regular file counts as a file and a dangling link does not.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directory_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_directories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // The answer comes from looking again, not from ec, so a folder that was already there counts as
  // success.
  return directory_exists(path);
}

std::optional<std::vector<std::uint8_t>> read_file(const std::string& path, std::size_t max_bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::uint8_t buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // Checked before the block is appended, so the buffer never grows past max_bytes; a file of
    // exactly that size is accepted.
    if (out.size() + n > max_bytes) {
      std::fclose(f);
      // Set after the close, which may itself change errno.
      errno = EFBIG;
      return std::nullopt;
    }
    out.insert(out.end(), buf, buf + n);
  }
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and must
  // be asked while the stream is open. An empty file therefore gives an empty vector, not nullopt.
  bool bad = std::ferror(f);
  std::fclose(f);
  if (bad) {
    errno = EIO;
    return std::nullopt;
  }
  return out;
}

bool write_file_atomic(const std::string& path, std::string_view bytes) {
  std::string dir = directory_of(path);
  if (!directory_exists(dir) && !make_directories(dir)) return false;
  // The process number keeps two processes that write the same target from sharing a temporary
  // file.
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The call stands before "&& ok" so that it runs even after a failed write. Buffered bytes may
  // reach the disk only at the flush or close, so a full disk can first show here.
  ok = (std::fflush(f) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    // Removing the temporary file may overwrite errno, and the caller needs the reason of the
    // first failure.
    int saved = errno;
    std::remove(tmp.c_str());
    errno = saved;
    return false;
  }
  return true;
}

bool write_file_atomic(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return write_file_atomic(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool write_output_file(const std::string& path, std::span<const std::uint8_t> bytes,
                       std::string* missing_folder) {
  // The folder is checked before anything is written, because write_file_atomic would create a
  // missing one.
  const std::string dir = directory_of(path);
  if (!dir.empty() && !directory_exists(dir)) {
    if (missing_folder) *missing_folder = dir;
    errno = ENOENT;
    return false;
  }
  struct stat st;
  // A target that does not exist fails stat and goes on to the rename path below, like a regular
  // file.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A device or pipe takes the bytes as they come; a rename would replace it.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fflush(f) == 0) && ok;
    const int e = errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok && errno == 0) errno = e ? e : EIO;
    return ok;
  }
  return write_file_atomic(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace velmo::platform
