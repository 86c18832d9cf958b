// velmo convert FILE... --out OUT: report files into one word-processor or text document, with
// the conversion settings of "ConvData" and "SmartAscii" unless options override them;
// velmo convert --list-formats: the formats with their names and indices.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/convert/conv_options.h"
#include "app/convert/conversion.h"
#include "app/convert/conversion_styles.h"
#include "app/convert/format_list.h"
#include "app/files/report_text.h"
#include "app/files/file_list_entry.h"
#include "cli/chart_file_arg.h"
#include "cli/command.h"
#ifdef VELMO_HAVE_PRINT
#include "app/print/ui/pdf_conversion.h"
#endif
#include "platform/directories.h"
#include "platform/ini_file.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::cli {
namespace {

// Command-line text is gathered in one ConvertArgs, and run() turns it into a ConversionRun: the
// stored settings first, the given options over them, then the resolved reports, the output and
// the search folders. Options and report names are checked before convert_files is called, so a
// wrong one stops the command before any conversion starts. Errors set exit_status() to 2 for
// wrong usage and to 1 for an unresolved report or a conversion that does not end as done.
struct ConvertArgs {
  std::vector<std::string> files;
  std::string out;
  std::string format;
  // These stay text until run() checks them, because an empty string means the option was not
  // given and the value read from the settings stands.
  std::string left_margin, width, center_heads, justify;
  bool list_formats = false;
};

// Leaves *value alone when it returns false. The match is exact, so YES is refused.
bool yes_no(const std::string& text, bool* value) {
  if (text == "yes" || text == "1" || text == "on")
    *value = true;
  else if (text == "no" || text == "0" || text == "off")
    *value = false;
  else
    return false;
  return true;
}

void run(const ConvertArgs& a) {
  if (a.list_formats) {
    for (const auto& f : convert::format_list())
      std::printf("%2d  %-24s %s\n", f.index, f.cli_name, f.name);
    return;
  }
  // The parser does not require files or --out, since --list-formats works without them; the test
  // is made here instead.
  if (a.files.empty() || a.out.empty()) {
    std::fprintf(stderr, "velmo convert: give the report files and --out OUT\n");
    exit_status() = 2;
    return;
  }
  platform::IniFile ini(platform::settings_file_path());
  convert::ConversionRun run;
  convert::read_conv_options(ini, run.options);
  // A stored format index that format_info does not know falls back to 0 before --format has its
  // say.
  if (!convert::format_info(run.options.file_format)) run.options.file_format = 0;
  convert::read_conversion_styles(ini, run.styles);
  if (!a.format.empty()) {
    const auto* f = convert::find_format(a.format);
    if (!f) {
      std::fprintf(stderr, "velmo convert: no format \"%s\" (see --list-formats)\n",
                   a.format.c_str());
      exit_status() = 2;
      return;
    }
    run.options.file_format = f->index;
  }
  struct Inch {
    const std::string& text;
    int* value;
    const char* what;
  };
  for (const Inch& i : {Inch{a.left_margin, &run.options.left_margin, "--left-margin"},
                        Inch{a.width, &run.options.width, "--width"}}) {
    if (i.text.empty()) continue;
    const int v = convert::parse_inches(i.text);
    // A negative result counts as unreadable. Zero is refused for the width but not for the
    // margin: --left-margin 0 passes, --width 0 ends with status 2. The address in value tells the
    // two rows apart.
    if (v < 0 || (i.value == &run.options.width && v == 0)) {
      std::fprintf(stderr, "velmo convert: %s takes inches, such as 1.00\n", i.what);
      exit_status() = 2;
      return;
    }
    *i.value = v;
  }
  for (auto [text, value, what] :
       {std::tuple{&a.center_heads, &run.options.center_heads, "--center-heads"},
        std::tuple{&a.justify, &run.options.justify, "--justify"}}) {
    if (!text->empty() && !yes_no(*text, value)) {
      std::fprintf(stderr, "velmo convert: %s takes yes or no\n", what);
      exit_status() = 2;
      return;
    }
  }
  // Inputs keep the order of the command line. The first report that cannot be resolved ends the
  // command before convert_files is reached.
  for (const auto& f : a.files) {
    std::string error;
    const auto path = resolve_chart_file(f, files::kKindReports, error);
    if (!path) {
      std::fprintf(stderr, "velmo convert: %s\n", error.c_str());
      exit_status() = 1;
      return;
    }
    run.inputs.push_back(*path);
  }
  run.output = a.out;
  run.ansi_text = files::ansi_text_setting();
  run.search_folders = convert::default_search_folders();
  platform::StderrProgress progress;
#ifdef VELMO_HAVE_PRINT
  print::ui::install_pdf_conversion();
#endif
  const auto status = convert::convert_files(run, progress);
  if (status != convert::ConversionStatus::kDone) exit_status() = 1;
}

const RegisterCommand reg([](CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "convert", "Convert report files (.OUT) into a word-processor or text document");
  // CLI11 writes into these fields when it parses, after this lambda has returned; the callback's
  // copy of the shared pointer keeps them alive.
  auto args = std::make_shared<ConvertArgs>();
  cmd->add_option("files", args->files, "The report files, converted in order into one document");
  cmd->add_option("--out", args->out, "The document to write");
  cmd->add_option("--format", args->format, "Format name or index (see --list-formats)");
  cmd->add_option("--left-margin", args->left_margin, "Left margin in inches");
  cmd->add_option("--width", args->width, "Text width in inches");
  cmd->add_option("--center-heads", args->center_heads, "yes or no");
  cmd->add_option("--justify", args->justify, "yes or no");
  cmd->add_flag("--list-formats", args->list_formats, "List the formats and their indices");
  cmd->callback([args] { run(*args); });
});

}  // namespace
}  // namespace velmo::cli
