// Creating a report file: the header with the report signature and the file's list entry, the
// block flags and the chart data blocks, ready for the report to write its body.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/files/chart_file.h"
#include "app/files/file_list_entry.h"
#include "app/reports/report_stream.h"

namespace velmo::reports {

// Creates the report file at `path`. On failure the problem is reported naming the path and
// nullptr is returned; the compile job removes the file's entry. The chart kind's end step
// closes the stream.
std::unique_ptr<FileReportStream> create_report_file(const std::string& path,
                                                     const files::FILE_LIST_ENTRY& entry,
                                                     std::uint16_t block_flags,
                                                     const files::SessionBlocks& blocks);

}  // namespace velmo::reports
