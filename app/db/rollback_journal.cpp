// The rollback journal of a database.
#include "app/db/rollback_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/db/db_io.h"
#include "platform/byte_codec.h"

namespace velmo::db {
namespace {

constexpr char kMagic[8] = {'V', 'L', 'M', 'J', 'R', 'N', 'L', '1'};
constexpr std::uint32_t kOldBytes = 1;
constexpr std::uint32_t kRenames = 2;
// Signature (8), kind (4) and total length (4). With the 4-byte checksum the smallest journal
// recover() accepts is 20 bytes.
constexpr std::size_t kHeaderSize = 16;

// FNV-1a over 8-byte little-endian words (the last one padded with zeros), folded to 32 bits.
std::uint32_t checksum(const std::uint8_t* p, std::size_t n) {
  std::uint64_t h = 14695981039346656037ull;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 1099511628211ull;
  }
  // This round also runs when n is a multiple of 8, with a zero word, so leaving it out would
  // change the checksum of such journals. For n = 20 the loop takes two words and this one holds
  // the last 4 bytes.
  std::uint64_t w = 0;
  for (std::size_t k = 0; i + k < n; ++k) w |= static_cast<std::uint64_t>(p[i + k]) << (8 * k);
  h = (h ^ w) * 1099511628211ull;
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Low half first. The cast to unsigned keeps the shift from filling with sign bits: 1 << 32 is
// stored as the words 0 and 1.
void u64(platform::ByteWriter& w, std::int64_t v) {
  w.u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
  w.u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
}

// The halves are read in separate statements because the order of two reads within one expression
// is not fixed.
std::int64_t u64(platform::ByteReader& r) {
  const std::uint64_t lo = r.u32();
  const std::uint64_t hi = r.u32();
  return static_cast<std::int64_t>(lo | (hi << 32));
}

std::string cstring(platform::ByteReader& r) {
  std::string s;
  while (r.has(1)) {
    const std::uint8_t c = r.u8();
    if (c == 0) return s;
    s.push_back(static_cast<char>(c));
  }
  return s;
}

// lstat looks at a symbolic link itself, so a link whose target is gone still counts as existing.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

RollbackJournal::~RollbackJournal() {
  if (fd_ >= 0) ::close(fd_);
}

// The slash is kept so that a name can be appended directly: "a/b/X.JNL" gives "a/b/". A path
// without a slash gives an empty string, which means the current directory.
std::string RollbackJournal::folder() const {
  const std::size_t slash = path_.rfind('/');
  return slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
}

// Names stored this way still resolve when the folder has been moved before recovery. A path
// outside the folder is stored unchanged.
std::string RollbackJournal::relative(const std::string& path) const {
  const std::string dir = folder();
  if (!dir.empty() && path.compare(0, dir.size(), dir) == 0) return path.substr(dir.size());
  return path;
}

std::string RollbackJournal::absolute(const std::string& name) const {
  return !name.empty() && name[0] == '/' ? name : folder() + name;
}

// The descriptor stays open between changes, and each journal is written from offset 0 over the
// one before without cutting the file. The length field therefore tells recover() where the
// current journal ends.
bool RollbackJournal::write_journal(std::uint32_t kind, const std::vector<std::uint8_t>& body) {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return false;
    created_ = true;
  }
  platform::ByteWriter w(body.size() + kHeaderSize + 4);
  w.bytes(kMagic, sizeof kMagic);
  w.u32(kind);
  w.u32(static_cast<std::uint32_t>(body.size() + kHeaderSize + 4));
  w.bytes(body.data(), body.size());
  w.u32(checksum(w.data().data(), w.size()));
  if (!io::write_at(fd_, 0, w.data().data(), w.size())) return false;
  if (!io::sync(fd_)) return false;
  // The journal's name must be on disk before the files change.
  if (created_) {
    created_ = false;
    if (!io::sync_directory_of(path_)) return false;
  }
  return true;
}

bool RollbackJournal::begin_change(std::span<const std::int64_t> sizes,
                                   const std::vector<Region>& regions) {
  std::size_t n = 16 + sizes.size() * 8;
  for (const Region& r : regions) n += 16 + r.old.size();
  platform::ByteWriter w(n);
  w.u32(static_cast<std::uint32_t>(sizes.size()));
  for (std::int64_t s : sizes) u64(w, s);
  w.u32(static_cast<std::uint32_t>(regions.size()));
  for (const Region& r : regions) {
    w.u32(static_cast<std::uint32_t>(r.file));
    u64(w, r.position);
    w.u32(static_cast<std::uint32_t>(r.old.size()));
    w.bytes(r.old.data(), r.old.size());
  }
  // Set before the write, so hot() is also true after a failed begin_change().
  hot_ = true;
  return write_journal(kOldBytes, w.take());
}

bool RollbackJournal::end_change() {
  if (fd_ < 0) return true;
  // Overwriting the signature is cheaper than cutting the file and ends the journal as well.
  static const std::uint8_t kEnded[8] = {};
  if (!io::write_at(fd_, 0, kEnded, sizeof kEnded)) return false;
  hot_ = false;
  return true;
}

bool RollbackJournal::remove() {
  if (fd_ >= 0) {
    ::close(fd_);
    // Keeps the destructor from closing the descriptor again and makes the next write_journal()
    // create the file anew.
    fd_ = -1;
  }
  return io::remove_file(path_);
}

bool RollbackJournal::rename_all(const std::vector<std::pair<std::string, std::string>>& renames) {
  platform::ByteWriter w(256);
  w.u32(static_cast<std::uint32_t>(renames.size()));
  for (const auto& [from, to] : renames) {
    const std::string f = relative(from);
    const std::string t = relative(to);
    w.bytes(f.data(), f.size());
    w.u8(0);
    w.bytes(t.data(), t.size());
    w.u8(0);
  }
  // From here on the list is on disk. When a later rename fails, the journal stays and recover()
  // can finish the rest.
  if (!write_journal(kRenames, w.take())) return false;
  for (const auto& [from, to] : renames)
    if (!io::rename_file(from, to)) return false;
  // The renames must be on disk before the journal goes, or a crash could keep its removal and
  // lose them.
  if (!io::sync_directory_of(path_)) return false;
  return remove();
}

// Checks signature, length and checksum before touching a file. A journal that fails a check is
// dropped, while a failed write or rename returns kFailed and leaves it in place for another
// attempt.
RollbackJournal::Recovery RollbackJournal::recover(std::span<const int> fds) {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Recovery::kNone;
  struct stat st;
  std::vector<std::uint8_t> bytes;
  if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < (std::int64_t{1} << 31)) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
      bytes.clear();
  }
  ::close(fd);
  // Also closes the descriptor this object writes through. Otherwise a later write_journal() would
  // write into a file that no longer has a name.
  auto drop = [&] {
    hot_ = false;
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
    io::remove_file(path_);
    return Recovery::kNone;
  };
  // Incomplete or foreign: the change it began never touched the files.
  if (bytes.size() < kHeaderSize + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return drop();
  platform::ByteReader r(bytes);
  r.skip(8);
  const std::uint32_t kind = r.u32();
  const std::uint32_t total = r.u32();
  // A shorter journal may stand before the bytes of an older, longer one.
  if (total < kHeaderSize + 4 || total > bytes.size()) return drop();
  // Cuts off the older bytes so that the checksum is the last 4: a journal of 100 bytes in a file
  // of 300 has it at 96.
  bytes.resize(total);
  const std::uint32_t sum = checksum(bytes.data(), bytes.size() - 4);
  const std::uint8_t* t = bytes.data() + bytes.size() - 4;
  if ((t[0] | (t[1] << 8) | (t[2] << 16) | (static_cast<std::uint32_t>(t[3]) << 24)) != sum)
    return drop();
  bytes.resize(bytes.size() - 4);
  platform::ByteReader body(bytes);
  body.skip(kHeaderSize);
  if (kind == kRenames) {
    const std::uint32_t n = body.u32();
    for (std::uint32_t i = 0; i < n && body.ok(); ++i) {
      const std::string from = absolute(cstring(body));
      const std::string to = absolute(cstring(body));
      // A missing source was already renamed before the crash, so repeating the list does no harm.
      if (exists(from) && !io::rename_file(from, to)) return Recovery::kFailed;
    }
    if (!io::sync_directory_of(path_)) return Recovery::kFailed;
    drop();
    return Recovery::kRenamed;
  }
  if (kind != kOldBytes) return drop();
  const std::uint32_t files = body.u32();
  if (!body.has(static_cast<std::size_t>(files) * 8)) return drop();
  std::vector<std::int64_t> sizes;
  for (std::uint32_t i = 0; i < files; ++i) sizes.push_back(u64(body));
  const std::uint32_t regions = body.u32();
  for (std::uint32_t i = 0; i < regions && body.ok(); ++i) {
    const std::uint32_t file = body.u32();
    const std::int64_t position = u64(body);
    const std::uint32_t n = body.u32();
    if (!body.has(n)) break;
    // Points into bytes, which must not be resized while the regions are being written back.
    const std::uint8_t* old = bytes.data() + body.position();
    body.skip(n);
    if (file >= fds.size() || fds[file] < 0 || file >= files) continue;
    // Regions must lie within the old size: with a size of 1000, 10 bytes at 990 are restored and
    // 11 are skipped.
    if (position < 0 || position + n > sizes[file]) continue;
    if (!io::write_at(fds[file], position, old, n)) return Recovery::kFailed;
  }
  for (std::uint32_t f = 0; f < files && f < fds.size(); ++f) {
    if (fds[f] < 0) continue;
    // Each file is cut and synced before the journal is dropped, so a crash during recovery only
    // means that the same steps run again at the next open.
    if (!io::truncate_to(fds[f], sizes[f]) || !io::sync(fds[f])) return Recovery::kFailed;
  }
  drop();
  return Recovery::kRolledBack;
}

}  // namespace velmo::db
