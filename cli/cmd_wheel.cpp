// velmo wheel: draws a graphic chart file's wheel into a PNG, SVG or PDF file.
// velmo graphic: writes a graphic chart file, from a natal chart request (computed by the chart
// calculation) or from one of the built-in example charts.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/chart/chart_json.h"
#include "app/files/file_list_entry.h"
#include "app/graphics/chart_data_adapter.h"
#include "app/graphics/graphic_file.h"
#include "app/graphics/graphics_view.h"
#include "app/graphics/sample_charts.h"
#include "cli/chart_file_arg.h"
#include "cli/command.h"
#include "platform/paths.h"

#ifdef VELMO_HAVE_UI
#include "app/graphics/ui/wheel_render.h"
#endif

namespace velmo::cli {
namespace {

using graphics::GraphicDocument;

// Two commands work on graphic chart files: run_graphic() writes one from a sample or a computed
// natal request, and run_wheel() draws one, or a sample held in memory, into a picture. Both leave
// at the first problem with the exit status set to 1. run_wheel() opens the document before it
// applies mode, font factor, inner houses, step and shift to the view, since some of these depend
// on what was opened; the drawing comes last.
constexpr const char* kSampleNames = "natal, natal-no-time, compat, transits";

// Reports and records the failure but does not end the caller, which has to return by itself.
int fail(const std::string& message) {
  std::fprintf(stderr, "velmo: %s\n", message.c_str());
  exit_status() = 1;
  return 1;
}

// Encodes the sample as a graphic file and decodes it again in memory, so a sample reaches the
// view in the form of a decoded file. An unknown name gives nullopt.
std::optional<GraphicDocument> sample_document(const std::string& name) {
  auto sample = graphics::make_sample_chart(name);
  if (!sample) return std::nullopt;
  const graphics::GraphicFileContents c = graphics::build_graphic_file(sample->input);
  return graphics::decode_graphic_file(
      graphics::encode_graphic_file(sample->input.entry, c.header, c.aspects, c.steps));
}

// Reads number, letter, number: 1000x800 gives w = 1000 and h = 800. After a false return w and h
// may already be changed, so use them only on success.
bool parse_size(const std::string& text, int& w, int& h) {
  char x = 0;
  std::istringstream in(text);
  if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || w <= 0 || h <= 0) return false;
  std::string rest;
  // Anything left but white space makes the text invalid, as the px in 1000x800px.
  return !(in >> rest);
}

// --- velmo graphic -------------------------------------------------------------------------

struct GraphicOptions {
  std::string sample;
  std::string chart;
  std::string out;
};

void run_graphic(const GraphicOptions& o) {
  // Equal emptiness means that both or neither were given; the parser does not check this.
  if (o.sample.empty() == o.chart.empty()) {
    fail("give either --sample NAME or --chart REQUEST.json");
    return;
  }
  if (!o.sample.empty()) {
    auto sample = graphics::make_sample_chart(o.sample);
    if (!sample) {
      fail("unknown sample \"" + o.sample + "\" (one of " + kSampleNames + ")");
      return;
    }
    if (graphics::write_graphic_file(o.out, sample->input) != 0) exit_status() = 1;
    return;
  }
  std::ifstream in(o.chart);
  if (!in) {
    fail("cannot read " + o.chart);
    return;
  }
  nlohmann::json request_json;
  try {
    in >> request_json;
  } catch (const nlohmann::json::exception& e) {
    fail(o.chart + ": " + e.what());
    return;
  }
  chart::ChartRequest request;
  std::string error;
  if (!chart::parse_chart_request(request_json, chart::ChartDefaults{}, request, error)) {
    fail(o.chart + ": " + error);
    return;
  }
  // The request's texts, when it names the person and the place.
  if (request_json.contains("name") && request_json["name"].is_string())
    request.birth.name = request_json["name"].get<std::string>().substr(0, 50);
  // get<std::string>() throws on another JSON type, and the try block has ended, so the type is
  // tested first.
  if (request_json.contains("location") && request_json["location"].is_string())
    request.birth.location = request_json["location"].get<std::string>().substr(0, 41);
  chart::ChartResult result;
  chart::compute_natal_chart(request, result, false);
  if (result.status.error != 0) {
    fail("the chart could not be computed: " + result.status.message);
    return;
  }
  graphics::ChartGraphicRequest g;
  g.chart_type = 1;
  // Points into result, which therefore has to live until the file is written.
  g.first = &result.birth;
  g.option_word = result.flags;
  g.house_system = result.house_system;
  // The entry a chart file list would give it: the person's name and the type text.
  g.entry.name = result.birth.name.substr(0, 50);
  g.entry.comments = "Natal";
  g.entry.file_name = platform::file_name_of(o.out).substr(0, 13);
  g.entry.chart_type = 16;
  if (graphics::write_graphic_file(o.out, result.chart, g) != 0) exit_status() = 1;
}

// --- velmo wheel ---------------------------------------------------------------------------

struct WheelOptions {
  std::string file;
  std::string sample;
  std::string out;
  std::string size;
  std::string mode;
  int step = 0;
  double shift = 0;
  bool inner_houses = false;
  bool mono = false;
  int factor = 0;
};

void run_wheel(const WheelOptions& o) {
#ifndef VELMO_HAVE_UI
  (void)o;
  fail("this velmo was built without Qt: wheels cannot be drawn");
#else
  // The output name picks the format, and a name without a known one fails before any chart is
  // opened.
  const auto format = graphics::ui::picture_format_of(o.out);
  if (!format) {
    fail("--out must name a .png, .svg or .pdf file");
    return;
  }
  if (o.file.empty() == o.sample.empty()) {
    fail("give a graphic chart file or --sample NAME");
    return;
  }
  int w = 0, h = 0;
  if (!o.size.empty() && !parse_size(o.size, w, h)) {
    fail("--size must be WIDTHxHEIGHT, e.g. 1000x800");
    return;
  }
  // Without --size both are still 0 and pass. The limit holds for PDF points too.
  if (w > graphics::ui::kMaxWheelPixels || h > graphics::ui::kMaxWheelPixels) {
    fail("--size " + o.size + " is too large: a picture is at most " +
         std::to_string(graphics::ui::kMaxWheelPixels) + " pixels wide and high");
    return;
  }
  graphics::GraphicsView view;
  if (!o.sample.empty()) {
    auto doc = sample_document(o.sample);
    if (!doc) {
      fail("unknown sample \"" + o.sample + "\" (one of " + kSampleNames + ")");
      return;
    }
    view.open(std::move(*doc));
  } else {
    std::string error;
    const auto path = resolve_chart_file(o.file, files::kKindGraphics, error);
    if (!path) {
      fail(error);
      return;
    }
    if (!view.open(*path)) {
      exit_status() = 1;  // the reader has reported why
      return;
    }
  }
  if (!o.mode.empty()) {
    std::size_t used = 0;
    unsigned long mode = 0;
    try {
      // Base 0 reads 22, 0x16 and 026 all as 22. A text such as 22x stops with used = 2 against a
      // length of 3 and is refused; -1 wraps to a huge value and fails the 16-bit limit.
      mode = std::stoul(o.mode, &used, 0);
    } catch (const std::exception&) {
      // The text is not empty here, so 0 cannot equal its length and the check below fails.
      used = 0;
    }
    if (used != o.mode.size() || mode > 0xFFFF) {
      fail("--mode must be a 16-bit drawing mode word (decimal or 0x hexadecimal)");
      return;
    }
    view.set_drawing_mode(static_cast<std::uint16_t>(mode));
  }
  if (o.factor != 0) view.set_font_factor(static_cast<std::int16_t>(o.factor));
  // The command runs only when the flag is set; a false return is taken to mean that this chart
  // has no second ring.
  if (o.inner_houses && !view.command(graphics::kCmdInnerHouses)) {
    fail("--inner-houses needs a two-ring chart (compatibility, transits, progressions)");
    return;
  }
  if (o.step != 0) {
    const GraphicDocument* doc = view.document();
    const int steps = static_cast<int>(doc->steps.size());
    // The number of steps is known only once the document is open, so the range is checked here
    // and not by the parser.
    if (!view.item_state(graphics::kCmdNextStep).enabled || o.step < 1 || o.step > steps) {
      fail("--step needs a transit file; this one has " + std::to_string(steps) + " steps");
      return;
    }
    // The option counts from 1 and the view from 0: --step 1 selects index 0.
    view.set_step(o.step - 1);
  }
  // Degrees become whole minutes. The cast drops the fraction, so half a unit is added away from
  // zero first: 0.33 gives 19.8, then 20.3, then 20, and -0.33 gives -20.
  if (o.shift != 0) view.set_shift(static_cast<int>(o.shift * 60 + (o.shift < 0 ? -0.5 : 0.5)));

  graphics::ui::WheelRenderRequest r;
  r.out_path = o.out;
  r.format = *format;
  r.width = w;
  r.height = h;
  r.mono = o.mono;
  std::string error;
  if (!graphics::ui::render_wheel(view, r, &error)) {
    fail(error);
    return;
  }
#endif
}

const RegisterCommand reg_wheel([](CLI::App& app) {
  auto options = std::make_shared<WheelOptions>();
  CLI::App* cmd =
      app.add_subcommand("wheel", "Draw a graphic chart file's wheel into a PNG, SVG or PDF file");
  // Not marked required, because --sample can take its place; run_wheel() checks that exactly one
  // is given.
  cmd->add_option("file", options->file,
                  "Graphic chart file (.GRA): a path, a file name of the chart folder "
                  "(NATAL0.GRA), or an entry of the chart file list by its slot or its name");
  cmd->add_option("--sample", options->sample,
                  std::string("Draw a built-in example chart instead: ") + kSampleNames);
  cmd->add_option("--out,-o", options->out, "Picture file: .png, .svg or .pdf")->required();
  cmd->add_option("--size", options->size,
                  "WIDTHxHEIGHT: pixels for PNG and SVG (default 1000x800), points for PDF "
                  "(default A4)");
  cmd->add_option("--mode", options->mode,
                  "Drawing mode word (default: \"DrawMode\" of the settings, 22)");
  cmd->add_option("--factor", options->factor, "Font size factor in percent (default: settings)")
      ->check(CLI::Range(1, 1000));
  cmd->add_option("--step", options->step, "Transit step to show, 1 = the first");
  cmd->add_option("--shift", options->shift, "Shift the bodies by this many degrees");
  cmd->add_flag("--inner-houses", options->inner_houses,
                "Show the houses of the inner chart (two-ring charts)");
  cmd->add_flag("--mono", options->mono,
                "Monochrome printer rules: black lines in styles on white");
  cmd->callback([options] { run_wheel(*options); });
});

const RegisterCommand reg_graphic([](CLI::App& app) {
  auto options = std::make_shared<GraphicOptions>();
  CLI::App* cmd = app.add_subcommand(
      "graphic", "Write a graphic chart file (.GRA) of a natal chart request or an example chart");
  cmd->add_option("--sample", options->sample, std::string("Example chart: ") + kSampleNames);
  cmd->add_option("--chart", options->chart,
                  "Natal chart request (JSON, as `velmo chart` reads it), computed now");
  cmd->add_option("--out,-o", options->out, "Graphic chart file to write")->required();
  cmd->callback([options] { run_graphic(*options); });
});

}  // namespace
}  // namespace velmo::cli
