// The graphics viewer's state and commands, without a window: one graphic chart document with
// its rings, drawing mode, zoom, fit to window, scrolling, shift, inner houses and transit step.
// The window (and printing, copying and the command line) drive it and paint it on a surface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/graphics/graphic_file.h"
#include "app/graphics/surface.h"
#include "app/graphics/wheel_geometry.h"
#include "app/graphics/wheel_ring.h"

namespace velmo::graphics {

// Command numbers of the viewer's menu and keys.
enum ViewCommand : int {
  kCmdSignNames = 1001,
  kCmdHouseNumbers = 1002,
  kCmdHouseDegrees = 1003,
  kCmdAspects = 1004,
  kCmdGlyphs = 1005,
  kCmdSignLines = 1006,
  kCmdInnerHouses = 1008,
  kCmdSignTicks = 1009,
  kCmdDecanTicks = 1010,
  kCmdDegreeTicks = 1011,
  kCmdHouseNumbersOutside = 1012,
  kCmdPlotClassical = 1013,
  kCmdPlanetDegrees = 1014,
  kCmdNextStep = 1015,
  kCmdPreviousStep = 1016,
  kCmdFirstStep = 1017,
  kCmdShiftBack = 1018,
  kCmdShiftForward = 1019,
  kCmdShiftReset = 1020,
  kCmdZoomIn = 1021,
  kCmdZoomOut = 1022,
  kCmdFitWindow = 1023,
};

struct MenuItemState {
  bool enabled = true;
  bool checked = false;
};

// Menu text of a view command ("" for the commands reached by keys only).
const char* view_command_text(int command);

enum class ViewKey { kUp, kDown, kLeft, kRight, kPageUp, kPageDown, kHome, kEnd };

struct ScrollRange {
  int max_x = 0, max_y = 0;  // width - client width, height - client height (0 when negative)
  int line = 10;
  int page_x = 0, page_y = 0;
};

// Fit, zoom and scrolling: what drawing for the clipboard, a printer or a file changes for a
// moment and then puts back.
struct ViewPlacement {
  bool fit_to_window = false;
  float zoom = 1.0f;
  int scroll_x = 0, scroll_y = 0;
};

class GraphicsView {
 public:
  GraphicsView() = default;

  // Reads the document and sets the view up: drawing mode from "GraphPrintOpt", font size from
  // "GraphicsOptions", zoom 1, fit off, scroll 0, shift 0, inner houses off, rings prepared.
  // False (an empty view that paints nothing) when the file cannot be read.
  bool open(const std::string& path);
  // The same for a document already in memory.
  void open(GraphicDocument document);

  bool loaded() const { return document_.has_value(); }
  const GraphicDocument* document() const { return document_ ? &*document_ : nullptr; }

  std::uint16_t drawing_mode() const { return mode_; }
  void set_drawing_mode(std::uint16_t mode);
  std::int16_t font_factor() const { return font_factor_; }
  void set_font_factor(std::int16_t percent) { font_factor_ = percent; }
  float zoom() const { return zoom_; }
  bool fit_to_window() const { return fit_; }
  void set_fit_to_window(bool fit);
  ViewPlacement placement() const { return {fit_, zoom_, scroll_x_, scroll_y_}; }
  void set_placement(const ViewPlacement& p);
  bool inner_houses() const { return inner_houses_; }
  int shift() const { return first_.shift; }
  int scroll_x() const { return scroll_x_; }
  int scroll_y() const { return scroll_y_; }
  int current_step() const { return document_ ? document_->current_step : 0; }
  int ring_count() const;

  // Runs a menu or key command; false when it does not apply (disabled, or not this view's).
  // After a command the caller lays out again and repaints.
  bool command(int command);
  MenuItemState item_state(int command) const;
  void set_step(int index);
  void set_shift(int arc_minutes);

  // Scrolling keys (ignored while fit to window is on); Ctrl gives the page and end moves.
  bool key(ViewKey key, bool ctrl = false);
  void scroll_to(int x, int y);
  ScrollRange scroll_range() const;

  void set_screen_metrics(const ScreenMetrics& metrics) { screen_ = metrics; }
  void set_fonts(const GraphicFontSettings& fonts) { fonts_ = fonts; }
  const GraphicFontSettings& fonts() const { return fonts_; }
  void set_page_margins(const PageMargins& margins) { margins_ = margins; }

  // Lays the wheel out for a surface (the view keeps the geometry for painting).
  const WHEEL_GEOMETRY& lay_out(Surface& surface);
  const WHEEL_GEOMETRY& geometry() const { return geometry_; }
  // Paints with the last layout; nothing when no document was read.
  void paint(Surface& surface) const;

  const WHEEL_RING& first_ring() const { return first_; }
  const WHEEL_RING& second_ring() const { return second_; }

  // The frame's caption while the view has the focus: "View Graph: " name ", " comments.
  std::string caption() const;

 private:
  void prepare_rings(bool force);
  const Positions& second_positions() const;
  bool has_steps() const;
  void clamp_scroll();
  void paint_with(const WHEEL_GEOMETRY& geometry, Surface& surface) const;

  std::optional<GraphicDocument> document_;
  std::uint16_t mode_ = kDefaultDrawMode;
  std::int16_t font_factor_ = kDefaultFontFactor;
  float zoom_ = 1.0f;
  bool fit_ = false;
  int scroll_x_ = 0, scroll_y_ = 0;
  bool inner_houses_ = false;
  WHEEL_RING first_;
  WHEEL_RING second_;
  WHEEL_GEOMETRY geometry_;
  ScreenMetrics screen_;
  PageMargins margins_;
  GraphicFontSettings fonts_;
  bool laid_out_ = false;
};

}  // namespace velmo::graphics
