// The conversion driver: one or several report files into one output file, through the
// chosen format's writer. The output is written under a temporary name and takes the chosen
// name only when every file converted: a file that cannot be read or is damaged, an output
// that cannot be written (a full disk) or Cancel leave nothing under that name.
#pragma once

#include <string>
#include <vector>

#include "app/convert/conv_options.h"
#include "app/convert/conversion_styles.h"
#include "platform/progress.h"

namespace velmo::convert {

struct ConversionRun {
  std::vector<std::string> inputs;  // full paths, in order
  std::string output;
  CONV_OPTIONS options;
  ConversionStyles styles = default_conversion_styles();
  bool ansi_text = false;  // "AnsiText" of section "Misc"
  // Where the defaults and style files are looked for, in order (the User folder, then the
  // installed data).
  std::vector<std::string> search_folders;
  long long creation_time = 0;  // Ami Pro header; 0: now
};

enum class ConversionStatus { kDone, kCancelled, kFailed };

// Converts the run's files, showing " Converting File " on `progress`. Failures are reported
// through the message sink, naming the file.
ConversionStatus convert_files(const ConversionRun& run, platform::Progress& progress);

// The default search folders: the User folder, then the installed data (Main).
std::vector<std::string> default_search_folders();

}  // namespace velmo::convert
