// CHART_JOB, the compile job of the Chart menu: one object per command, run once. It names the
// chart's files through the chart file list, loads the orb record of its kind, computes the
// chart, writes the graphic chart file and the report file, and releases everything, while the
// progress box shows what it is doing and offers Cancel. NATAL_JOB (kinds 1..5), COMPAT_JOB (8)
// and TRANSIT_JOB (9) derive from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/chart_block.h"
#include "app/chart/chart_calc.h"
#include "app/chart/chart_data.h"
#include "app/files/chart_file_list.h"
#include "app/graphics/chart_data_adapter.h"
#include "app/reports/report_stream.h"
#include "app/shell/chart_options.h"
#include "app/shell/session_data.h"
#include "platform/progress.h"

namespace velmo::compile {

// Kinds: the five natal variants, compatibility and transits.
enum JobKind : int {
  kDefaultChart = 1,        // 401 "&Default Chart..."
  kSignsOnly = 2,           // 402 "Birth &Signs Only"
  kSignsHouses = 3,         // 403 "Birth Signs & &Houses"
  kSignsHousesAspects = 4,  // 404 "Birth Signs, Houses, & &Aspects..."
  kCompleteChart = 5,       // 405 "&Complete Chart..."
  kCompatibility = 8,       // 409 "&Compatibility..."
  kTransits = 9,            // 410 "&Transits..."
};

// Chart file types of the kinds.
inline constexpr int kNatalType = 1;
inline constexpr int kCompatType = 2;
inline constexpr int kTransitType = 3;

// The progress texts of the three stages.
inline constexpr const char* kCompilingText = "...COMPILING YOUR CHART...";
inline constexpr const char* kGraphicsText = "...GENERATING GRAPHICS DATA...";
inline constexpr const char* kReportsText = "...GENERATING REPORTS...";

// Output selection (third option word) and the types that have a graphic chart file.
inline constexpr std::int16_t kOutputReport = 0x0001;
inline constexpr std::int16_t kOutputGraphic = 0x0002;
bool chart_type_has_graphics(int chart_type);

// The option word a natal kind compiles with: 1 as it is; 2 signs only (AND 0x0D01); 3 signs and
// houses (AND 0x0D01, OR 0x0020); 4 signs, houses and aspects (AND 0x0F81, OR 0x0060); 5
// complete (AND 0x2D9F, OR 0x0260).
std::uint16_t natal_option_word(int kind, std::uint16_t options);

// What a job takes from the program around it. The session's records and the chart option
// records are copied when the job starts; the job never changes them.
struct JobContext {
  const shell::SessionData* session = nullptr;
  const shell::ChartOptions* options = nullptr;
  files::CHART_FILE_LIST* file_list = nullptr;
  files::ChartFileDialogs* dialogs = nullptr;  // the naming dialog
  platform::Progress* progress = nullptr;      // the progress box with its Cancel
  chart::CHART_DATA* chart = nullptr;          // the computed chart, kept after the job
};

class CHART_JOB {
 public:
  CHART_JOB(const JobContext& context, int kind);
  virtual ~CHART_JOB();
  CHART_JOB(const CHART_JOB&) = delete;
  CHART_JOB& operator=(const CHART_JOB&) = delete;

  // The virtual operations in slot order; each returns nonzero for success.
  virtual int setup();              // 0: the file names
  virtual int compute();            // 1
  virtual int write_reports();      // 2
  virtual int write_extra();        // 3
  virtual int write_graphics();     // 4
  virtual int run();                // 5: the compile sequence
  virtual int finish(int success);  // 6: releases the job; 0 when a file could not be written

  int kind() const { return kind_; }
  int chart_type() const { return chart_type_; }
  std::uint16_t saved_options() const { return saved_options_; }
  const shell::ChartOptionRecord& option_record() const { return options_; }
  const chart::ChartBlock& block() const { return block_; }
  const std::string& report_path() const { return report_path_; }
  const std::string& graphic_path() const { return graphic_path_; }
  const std::string& type_text() const { return type_text_; }
  const files::FILE_LIST_ENTRY& entry() const { return entry_; }
  // The files this job left behind, in the order they were made.
  std::vector<std::string> files_made() const;
  bool cancelled() const;

 protected:
  // The base setup: option bit 12 when the first person's birth time is unknown, then the
  // file-name step with `default_name` and `default_comments` (the type name when empty); the
  // report path, the graphic path and the type text from the new entries; the chart file list
  // saved.
  int name_files(const std::string& default_name, const std::string& default_comments = {});
  // The job is the one owner of its entries in the chart file list: the writers only report
  // their failures, and the job removes the entry (with any file made) of a file that failed or
  // was never made.
  void remove_entry(const std::string& path);
  void remove_entries();
  // The compute step's result: 1 for a computed chart; 0, with the entries removed, when the
  // calculation failed (the engine has shown its message).
  int computed(const chart::ChartStatus& status);
  // The report file with its header and chart data blocks, or nullptr (reported; the chart's
  // entries removed).
  reports::FileReportStream* create_report();
  // The graphic chart file: 1, or 0 after a reported failure (its entry removed).
  int write_graphic(const graphics::ChartGraphicRequest& request);
  std::uint16_t option_word() const { return options_.flags; }
  chart::CHART_DATA& chart() { return *context_.chart; }

  JobContext context_;
  int kind_;
  int chart_type_ = kNatalType;
  shell::ChartOptionRecord options_;
  std::uint16_t saved_options_ = 0;
  chart::ChartBlock block_;
  std::string report_path_, graphic_path_, type_text_;
  files::FILE_LIST_ENTRY entry_, graphic_entry_;
  std::unique_ptr<reports::FileReportStream> stream_;
  // The job's copies of the session's records.
  std::array<chart::BIRTH_REC, 3> persons_{};
  std::array<chart::RECT_REC, 3> rect_{};
  chart::TRANS_DATA transit_{};
  shell::SessionData session_;
  bool graphic_written_ = false;
  bool report_created_ = false;
};

// Creates the job of a kind (1..5 natal, 8 compatibility, 9 transits); nullptr for other kinds.
std::unique_ptr<CHART_JOB> make_chart_job(const JobContext& context, int kind);
// The kind of a Chart menu command (401..405, 409, 410); 0 for other commands.
int kind_of_command(int command);

}  // namespace velmo::compile
