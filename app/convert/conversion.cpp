// The conversion driver.
#include "app/convert/conversion.h"

#include <cerrno>
#include <memory>

#include "app/convert/document_writer.h"
#include "app/convert/format_list.h"
#include "app/files/chart_file.h"
#include "app/files/file_errors.h"
#include "platform/directories.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::convert {
namespace {

// Turns a list of report files into one output file. Each input is read and stripped of its
// header, then fed in chunks through a writer made for that file, while the output file and the
// document model are shared by all of them. PDF takes a separate path, where an export hook does
// the writing. On both paths the output gets its chosen name in the final commit, so an early
// return must come before it.
constexpr std::size_t kMostReportBytes = 64u << 20;

// The report body of a file, or nullopt when it cannot be read or its header is damaged (both
// reported naming the file).
std::optional<std::vector<std::uint8_t>> read_body(const std::string& path) {
  // Cleared first so that the report cannot show an error left over from an earlier call.
  errno = 0;
  auto bytes = platform::read_file(path, kMostReportBytes);
  if (!bytes) {
    files::report_file_error(path);
    return std::nullopt;
  }
  std::string problem;
  auto header = files::parse_chart_file_header(*bytes, &problem);
  if (!header) {
    files::report_damaged_file(path, problem);
    return std::nullopt;
  }
  // This must come before the erase below, which would otherwise run past the end of the buffer.
  if (header->body_offset > bytes->size()) {
    files::report_damaged_file(path, "chart data blocks run past the end of the file");
    return std::nullopt;
  }
  bytes->erase(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(header->body_offset));
  return bytes;
}

void report_output_error(const std::string& path, int error) {
  // report_file_error takes its reason from errno, so the saved error is put back there. An
  // unknown error, 0, becomes a general input/output error.
  errno = error ? error : EIO;
  // A file too large for its file system or quota is a full disk to the user.
  if (errno == EFBIG || errno == EDQUOT) errno = ENOSPC;
  files::report_file_error(path);
}

ConversionStatus convert_pdf(const ConversionRun& run, platform::Progress& progress) {
  const PdfExport& hook = pdf_export();
  if (!hook) {
    platform::alert_box("Error!",
                        "%s : PDF output needs the print support, which this program "
                        "was built without.",
                        run.output.c_str());
    return ConversionStatus::kFailed;
  }
  // The print job writes the temporary file; it takes the chosen name only when it succeeded.
  for (const auto& in : run.inputs)
    if (!read_body(in)) return ConversionStatus::kFailed;
  OutputFile out;
  errno = 0;
  if (!out.create(run.output, false)) {
    files::report_file_error(run.output);
    return ConversionStatus::kFailed;
  }
  PdfRequest request;
  request.inputs = run.inputs;
  // The hook gets the name given by detach and writes there, while out stays responsible for the
  // commit.
  request.output = out.detach();
  request.left_margin = run.options.left_margin;
  request.width = run.options.width;
  request.center_heads = run.options.center_heads;
  request.justify = run.options.justify;
  if (!hook(request, progress)) return ConversionStatus::kFailed;
  // Cancel is tested after the hook has succeeded, so a hook that stops on Cancel must return true
  // to be counted as cancelled and not as failed.
  if (progress.cancelled()) return ConversionStatus::kCancelled;
  if (!out.commit()) {
    report_output_error(run.output, out.error());
    return ConversionStatus::kFailed;
  }
  return ConversionStatus::kDone;
}

}  // namespace

std::vector<std::string> default_search_folders() {
  const auto& dirs = platform::directories();
  return {dirs.user, dirs.main};
}

ConversionStatus convert_files(const ConversionRun& run, platform::Progress& progress) {
  progress.set_message(" Converting File ");
  const FormatInfo* format = format_info(run.options.file_format);
  // An unknown format number falls back to the first format in the list.
  if (!format) format = format_info(0);
  if (run.inputs.empty()) return ConversionStatus::kDone;
  if (format->index == kFormatPdf) return convert_pdf(run, progress);

  WriterSetup setup;
  setup.source_ansi = run.ansi_text;
  setup.output_oem = format->oem;
  setup.center_heads = run.options.center_heads;
  setup.justify = run.options.justify;
  setup.search_folders = run.search_folders;
  setup.creation_time = run.creation_time;
  // One model for the whole run: each file gets a new writer, but formats that collect a document
  // add to the same one.
  setup.document = std::make_shared<DocumentModel>();

  OutputFile out;
  const int count = static_cast<int>(run.inputs.size());
  for (int k = 0; k < count; ++k) {
    const std::string& path = run.inputs[static_cast<std::size_t>(k)];
    // A single file is numbered -1; of several the first 0, the last -2.
    const int index = count == 1 ? -1 : (k == count - 1 ? -2 : k);
    auto body = read_body(path);
    if (!body) return ConversionStatus::kFailed;
    // The output is created after the first input has been read, so a bad first file does not
    // touch it.
    if (k == 0) {
      errno = 0;
      if (!out.create(run.output, !format->binary)) {
        files::report_file_error(run.output);
        return ConversionStatus::kFailed;
      }
    }
    auto writer = make_writer(format->index, setup, out);
    // Styles and markers must be set before begin_document, which may build its codes from them.
    writer->set_styles(run.styles);
    writer->load_markers(run.options.markers);
    const int width = format->line_breaks ? run.options.width : kNoLineBreaksWidth;
    writer->set_width(width);
    writer->begin_document(run.options.left_margin, width, format->index, index);
    writer->flush();
    // Tells a failed write from Cancel, since the callback returns false for both.
    bool output_failed = false;
    const files::DecodeResult r = writer->read_chunk(
        *body,
        [&](Chunk& chunk) {
          progress.pump();
          if (progress.cancelled()) return false;
          if (!writer->write_chunk(chunk)) {
            output_failed = true;
            return false;
          }
          return true;
        },
        &progress);
    // Cancel and output errors are looked at before r.problem, so that a run stopped from the
    // callback is not reported as a damaged input.
    if (progress.cancelled() || r.cancelled) return ConversionStatus::kCancelled;
    if (output_failed || out.failed()) {
      report_output_error(run.output, out.error());
      return ConversionStatus::kFailed;
    }
    if (!r.problem.empty()) {
      files::report_damaged_file(path, r.problem);
      return ConversionStatus::kFailed;
    }
    if (index == -1 || index == -2)
      writer->end_document();
    else
      writer->between_files();
    // Flushed before the test below, so that an error in the last text of this file is noticed
    // here.
    writer->flush();
    if (out.failed()) {
      report_output_error(run.output, out.error());
      return ConversionStatus::kFailed;
    }
  }
  if (!out.commit()) {
    report_output_error(run.output, out.error());
    return ConversionStatus::kFailed;
  }
  return ConversionStatus::kDone;
}

}  // namespace velmo::convert
