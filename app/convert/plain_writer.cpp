// The plain, Windows Write and XyWrite writers.
#include "app/convert/plain_writer.h"

namespace velmo::convert {

// Each writer settles its own markers and ignores those passed in: plain text clears them, XyWrite
// uses mode commands.
void PlainWriter::load_markers(const std::array<std::string, 6>&) {
  for (auto& m : markers_) m.clear();
}

void WriteWriter::begin_document(int, int, int, int) {
  margin_start(0);
}

void XyWriteWriter::load_markers(const std::array<std::string, 6>&) {
  const std::string bold = "\xAEMDBO\xAF", under = "\xAEMDUL\xAF", normal = "\xAEMDNM\xAF";
  // A head is bold and underscore together; the single normal command ends both.
  markers_[kStartHead] = bold + under;
  markers_[kEndHead] = normal;
  markers_[kStartBold] = bold;
  markers_[kEndBold] = normal;
  markers_[kStartScore] = under;
  markers_[kEndScore] = normal;
}

}  // namespace velmo::convert
