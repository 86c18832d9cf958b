// Pick lists and their blocks.
#include "app/db/pick_list.h"

#include <sys/stat.h>

#include <cerrno>

#include "app/db/db_messages.h"
#include "platform/byte_codec.h"
#include "platform/message_sink.h"

namespace velmo::db {

// Gathers names into a block, appends the block to a file and reads it back. PICK_LIST tracks the
// longest name, because encode() gives all slots of a block one width. write_pick_block() returns
// the offset where the block begins, and a caller must keep it, since read_pick_block() finds a
// block by that offset alone.
void PICK_LIST::add(std::string_view name) {
  // A slot holds 51 characters and its NUL.
  if (name.size() > kPickSlotSize - 1) name = name.substr(0, kPickSlotSize - 1);
  const int length = static_cast<int>(name.size()) + 1;
  if (length > longest_) longest_ = length;
  if (count() >= capacity_) {
    platform::alert_box("WARNING!!", "Maximum Size of List Reached, No More Can Be Added!");
    return;
  }
  names_.emplace_back(name);
}

std::vector<std::uint8_t> PICK_LIST::encode() const {
  // longest_ already counts the NUL, so the longest name also gets one blank: 5 characters make
  // longest_ 6 and slots of 7. An empty list encodes as just the four header bytes.
  const int width = longest_ + 1;
  platform::ByteWriter w(4 + names_.size() * static_cast<std::size_t>(width));
  w.u16(static_cast<std::uint16_t>(count()));
  w.u16(static_cast<std::uint16_t>(width));
  for (const std::string& n : names_) {
    w.bytes(n.data(), n.size());
    for (int i = static_cast<int>(n.size()); i < width - 1; ++i) w.u8(' ');
    w.u8(0);
  }
  return w.take();
}

std::int32_t write_pick_block(std::FILE* file, const std::string& path, const PICK_LIST& list) {
  errno = 0;
  if (std::fseek(file, 0, SEEK_END) != 0) {
    report_file_error(path, errno);
    return -1;
  }
  const long position = std::ftell(file);
  if (position < 0 || position > INT32_MAX) {
    // When the offset is merely too large for 32 bits, ftell() has succeeded and set no errno, so
    // EFBIG is supplied.
    report_file_error(path, position < 0 ? errno : EFBIG);
    return -1;
  }
  const std::vector<std::uint8_t> block = list.encode();
  // fwrite() may only fill the stream's buffer, so a full disk can first show at the flush.
  if (std::fwrite(block.data(), 1, block.size(), file) != block.size() || std::fflush(file) != 0) {
    report_file_error(path, errno ? errno : ENOSPC);
    return -1;
  }
  return static_cast<std::int32_t>(position);
}

int read_pick_block(const std::string& path, std::int32_t position,
                    std::vector<std::string>& items) {
  items.clear();
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    report_file_error(path, errno);
    return 0;
  }
  struct stat st;
  const std::int64_t size = ::fstat(::fileno(f), &st) == 0 ? st.st_size : 0;
  std::uint8_t head[4];
  // Seeking past the end of a file succeeds, hence the separate test against the size.
  if (position < 0 || position > size || std::fseek(f, position, SEEK_SET) != 0 ||
      std::fread(head, 1, sizeof head, f) != sizeof head) {
    report_file_error(path, errno);
    std::fclose(f);
    return 0;
  }
  platform::ByteReader r(head, sizeof head);
  const int count = r.u16();
  const int width = r.u16();
  // A block never claims more names than the file holds: the names are read one at a time and
  // the first one missing ends the fill with the file's error.
  std::vector<char> slot(static_cast<std::size_t>(width > 0 ? width : 1));
  int result = 1;
  for (int i = 0; i < count; ++i) {
    if (width <= 0 || std::fread(slot.data(), 1, slot.size(), f) != slot.size()) {
      report_file_error(path, errno);
      result = 0;
      break;
    }
    std::size_t n = 0;
    while (n < slot.size() && slot[n] != 0) ++n;
    // The cut comes before the trimming, so blanks left at the end by the cut go too.
    if (n > kPickNameLimit) n = kPickNameLimit;
    while (n > 0 && slot[n - 1] == ' ') --n;
    items.emplace_back(slot.data(), n);
  }
  std::fclose(f);
  return result;
}

}  // namespace velmo::db
