// Create report file.
#include "app/reports/report_writer.h"

#include <cerrno>
#include <cstdio>

#include "app/files/file_errors.h"
#include "platform/byte_codec.h"

namespace velmo::reports {

// Opens a report file and writes all that precedes the body: the encoded list entry, a four-byte
// record of block flags and data length, then the data blocks. The caller gets the open stream
// positioned for the body, or null after the error has been reported.
std::unique_ptr<FileReportStream> create_report_file(const std::string& path,
                                                     const files::FILE_LIST_ENTRY& entry,
                                                     std::uint16_t block_flags,
                                                     const files::SessionBlocks& blocks) {
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    files::report_file_error(path);
    return nullptr;
  }
  auto stream = std::make_unique<FileReportStream>(f, path);
  // The buffer must be in place before the first write to the stream.
  stream->set_buffer();
  auto header = files::encode_chart_header(entry);
  stream->write(header.data(), header.size());
  const std::vector<std::uint8_t> data = files::encode_chart_data_blocks(block_flags, blocks);
  // The length goes out ahead of the data, which is why the blocks are encoded before this record
  // is built.
  platform::ByteWriter w(4);
  w.u16(block_flags);
  w.u16(static_cast<std::uint16_t>(data.size()));
  stream->write(w.data().data(), w.size());
  stream->write(data.data(), data.size());
  // One check covers all the writes above, since the stream drops later writes after a failure.
  if (stream->error() || std::ferror(f)) {
    files::report_file_error(path);
    stream->close();
    return nullptr;
  }
  return stream;
}

}  // namespace velmo::reports
