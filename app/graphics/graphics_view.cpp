// The graphics viewer's state and commands.
#include "app/graphics/graphics_view.h"

#include <algorithm>
#include <cmath>

#include "app/graphics/device_style.h"
#include "app/graphics/graphics_options.h"
#include "app/graphics/text_boxes.h"
#include "app/graphics/wheel_painter.h"
#include "platform/byte_codec.h"
#include "platform/code_page.h"

namespace velmo::graphics {
namespace {

// Keeps an open graphic document together with how it is shown: drawing mode, zoom, scroll
// offsets, current transit step and the two rings built from the positions. open resets this state
// and reads the settings, command changes it, and prepare_rings rebuilds the rings from it.
// lay_out then searches for a geometry whose texts clash least, and paint draws with that
// geometry, so lay_out has to run after open before anything appears. A change of zoom, fit or
// mode reaches the geometry at the next lay_out, while scroll_to updates its offsets directly.
struct ToggleCommand {
  int command;
  std::uint16_t bit;
  const char* text;
};

// A row here is enough to give a command its menu text, check mark and mode bit, since
// view_command_text, item_state and command all look it up through find_toggle.
constexpr ToggleCommand kToggles[] = {
    {kCmdSignNames, kShowSignNames, "Show &Sign Names. "},
    {kCmdHouseNumbers, kShowCuspNumbers, "Show &House Numbers. "},
    {kCmdHouseDegrees, kShowCuspDegrees, "Show House &Degrees. "},
    {kCmdAspects, kShowAspectLines, "Show &Aspects. "},
    {kCmdGlyphs, kUseGlyphs, "Use &Glyphs."},
    {kCmdSignLines, kShowSignLines, "Show Sign &Lines. "},
    {kCmdSignTicks, kSignTickWheel, "Sign Tick Wheel"},
    {kCmdDecanTicks, kDecanTickWheel, "Decan Tick Wheel"},
    {kCmdDegreeTicks, kDegreeTickWheel, "Degree Tick Wheel"},
    {kCmdHouseNumbersOutside, kHouseNumbersOutside, "House Numbers Outside"},
    {kCmdPlotClassical, kPlotClassically, "Plot Classical"},
    {kCmdPlanetDegrees, kShowPlanetDegrees, "Show Planet Degrees"},
};

const ToggleCommand* find_toggle(int command) {
  for (const ToggleCommand& t : kToggles)
    if (t.command == command) return &t;
  return nullptr;
}

int first_position_reference(std::int16_t p) {
  return position_magnitude(p);
}

}  // namespace

const char* view_command_text(int command) {
  if (const ToggleCommand* t = find_toggle(command)) return t->text;
  switch (command) {
    case kCmdInnerHouses:
      return "&Inner House Cusps  ";
    case kCmdZoomIn:
      return "Zoom &In.\tNum +";
    case kCmdZoomOut:
      return "Zoom &Out.\tNum -";
    case kCmdFitWindow:
      return "Fit Window.\tNum *";
    default:
      return "";
  }
}

bool GraphicsView::open(const std::string& path) {
  auto doc = read_graphic_file(path);
  if (!doc) {
    // A failed read also drops the document that was open before, so the view is left empty.
    document_.reset();
    return false;
  }
  open(std::move(*doc));
  return true;
}

void GraphicsView::open(GraphicDocument document) {
  document_ = std::move(document);
  document_->current_step = 0;
  // The defaults must be set first: read_graphics_mode leaves both values alone when a key cannot
  // be read, and those of the previous document would otherwise carry over.
  mode_ = kDefaultDrawMode;
  font_factor_ = kDefaultFontFactor;
  read_graphics_mode(kScreenSection, mode_, font_factor_);
  fonts_ = read_fonts(kScreenSection);
  margins_ = read_wheel_page_margins();
  zoom_ = 1.0f;
  fit_ = false;
  scroll_x_ = scroll_y_ = 0;
  inner_houses_ = false;
  first_ = WHEEL_RING{};
  second_ = WHEEL_RING{};
  const int reference = first_position_reference(document_->header.first_positions[0]);
  // Both rings are measured from position 0 of the first chart. This has to precede prepare_rings,
  // which passes the reference on.
  first_.reference = second_.reference = reference;
  prepare_rings(true);
  // The old geometry belongs to the previous document; until the next lay_out, paint draws nothing
  // and scroll_range reports no measured range.
  laid_out_ = false;
}

int GraphicsView::ring_count() const {
  return document_ ? ring_count_of_kind(document_->header.chart_kind) : 0;
}

bool GraphicsView::has_steps() const {
  if (!document_) return false;
  const int kind = document_->header.chart_kind;
  return (kind == kKindTransits || kind == kKindCompositeTransits) && !document_->steps.empty();
}

// Dereferences document_ unchecked, so callers make sure one is open. Transit kinds take the
// current step's positions, or the header's when there are no steps.
const Positions& GraphicsView::second_positions() const {
  const GraphicDocument& d = *document_;
  const int kind = d.header.chart_kind;
  if ((kind == kKindTransits || kind == kKindCompositeTransits) && !d.steps.empty()) {
    const int i = std::clamp(d.current_step, 0, static_cast<int>(d.steps.size()) - 1);
    return d.steps[static_cast<std::size_t>(i)].positions;
  }
  return d.header.second_positions;
}

void GraphicsView::prepare_rings(bool force) {
  if (!document_) return;
  const GRAPHIC_HEADER& h = document_->header;
  // Only the low byte of the mode goes to the rings: 0x0116 arrives as 0x16, without the tick
  // wheel bit.
  const auto bits = static_cast<std::uint8_t>(mode_ & 0xFF);
  prepare_ring(first_, h.first_positions, h.body_count, h.first_cusps, bits, first_.reference,
               force);
  // Lines are loaded only when there are not two rings; otherwise the list is cleared so that none
  // from an earlier state remain.
  if (ring_count() != 2 && !document_->aspects.empty())
    load_aspect_lines(first_, document_->aspects);
  else
    first_.aspect_lines.clear();
  if (ring_count() == 2)
    prepare_ring(second_, second_positions(), h.body_count, h.second_cusps, bits, second_.reference,
                 force);
}

void GraphicsView::set_drawing_mode(std::uint16_t mode) {
  mode_ = mode;
  prepare_rings(true);
}

void GraphicsView::set_fit_to_window(bool fit) {
  fit_ = fit;
  if (!fit) zoom_ = 1.0f;
  scroll_x_ = scroll_y_ = 0;
}

void GraphicsView::set_placement(const ViewPlacement& p) {
  fit_ = p.fit_to_window;
  // A zoom that is NaN, infinite, zero or negative falls back to 1. The offsets get only a lower
  // bound here, because the upper one depends on the layout and is applied in lay_out.
  zoom_ = std::isfinite(p.zoom) && p.zoom > 0 ? p.zoom : 1.0f;
  scroll_x_ = std::max(p.scroll_x, 0);
  scroll_y_ = std::max(p.scroll_y, 0);
}

void GraphicsView::set_step(int index) {
  if (!has_steps()) return;
  const int n = static_cast<int>(document_->steps.size());
  // Wraps in both directions; the second modulo is needed because % keeps the sign. With 5 steps,
  // -1 gives 4 and 5 gives 0. has_steps has already ruled out a count of 0.
  document_->current_step = ((index % n) + n) % n;
  prepare_rings(false);
}

void GraphicsView::set_shift(int arc_minutes) {
  // 21600 arc minutes are a full circle. The remainder keeps its sign, so a shift back from 0 is
  // stored as -60.
  const int shift = arc_minutes % 21600;
  first_.shift = second_.shift = shift;
  prepare_rings(false);
}

MenuItemState GraphicsView::item_state(int command) const {
  MenuItemState s;
  if (const ToggleCommand* t = find_toggle(command)) {
    s.checked = (mode_ & t->bit) != 0;
    if (command == kCmdAspects)
      s.enabled = document_ && ring_count() == 1 && !document_->aspects.empty();
    return s;
  }
  switch (command) {
    case kCmdInnerHouses:
      s.enabled = ring_count() == 2;
      s.checked = inner_houses_;
      break;
    case kCmdNextStep:
    case kCmdPreviousStep:
    case kCmdFirstStep:
      s.enabled = has_steps();
      break;
    case kCmdZoomOut:
      // From a zoom of 1 this allows three steps out, to 0.75, 0.5625 and about 0.42, and then
      // disables the command.
      s.enabled = zoom_ > 0.4444f;
      break;
    case kCmdFitWindow:
      s.checked = fit_;
      break;
    case kCmdShiftBack:
    case kCmdShiftForward:
    case kCmdShiftReset:
    case kCmdZoomIn:
      break;
    default:
      s.enabled = false;
      break;
  }
  return s;
}

bool GraphicsView::command(int command) {
  if (!document_) return false;
  // The same test that greys a menu item also stops its command, so a keyboard shortcut cannot
  // bypass it. Unknown commands end here too, as item_state disables them.
  if (!item_state(command).enabled) return false;
  if (const ToggleCommand* t = find_toggle(command)) {
    mode_ ^= t->bit;
    // Glyphs change the degree texts; the other bits only change what is drawn.
    prepare_rings(command == kCmdGlyphs);
    return true;
  }
  switch (command) {
    case kCmdInnerHouses: {
      // Both rings change to the same new reference: position 0 of the second chart while
      // inner_houses_ is set, otherwise that of the first. Any shift is dropped with the old
      // reference.
      first_.shift = second_.shift = 0;
      inner_houses_ = !inner_houses_;
      int reference = first_position_reference(document_->header.first_positions[0]);
      if (inner_houses_) {
        // A transit step carries no Ascendant; its houses are then shown against the first one.
        const std::int16_t p = second_positions()[0];
        if (p != kAbsent) reference = first_position_reference(p);
      }
      first_.reference = second_.reference = reference;
      prepare_rings(true);
      return true;
    }
    case kCmdNextStep:
      set_step(document_->current_step + 1);
      return true;
    case kCmdPreviousStep:
      set_step(document_->current_step - 1);
      return true;
    case kCmdFirstStep:
      set_step(0);
      return true;
    case kCmdShiftBack:
      set_shift(first_.shift - 60);
      return true;
    case kCmdShiftForward:
      set_shift(first_.shift + 60);
      return true;
    case kCmdShiftReset:
      set_shift(0);
      return true;
    case kCmdZoomIn:
      // The offsets grow by the same ratio as the picture, so the corner in view stays roughly in
      // place: 120 becomes 160, and zooming out brings it back to 120. Offsets now too large are
      // clamped in lay_out.
      zoom_ *= 1.3333f;
      scroll_x_ = scroll_x_ * 4 / 3;
      scroll_y_ = scroll_y_ * 4 / 3;
      return true;
    case kCmdZoomOut:
      zoom_ *= 0.75f;
      scroll_x_ = scroll_x_ * 3 / 4;
      scroll_y_ = scroll_y_ * 3 / 4;
      return true;
    case kCmdFitWindow:
      set_fit_to_window(!fit_);
      return true;
    default:
      return false;
  }
}

ScrollRange GraphicsView::scroll_range() const {
  ScrollRange r;
  if (fit_ || !laid_out_) return r;
  // Only the part that does not fit can be scrolled: a drawing 1000 wide in a client area of 600
  // gives 400, and a smaller drawing gives 0.
  r.max_x = std::max(geometry_.drawing.width() - geometry_.client_width, 0);
  r.max_y = std::max(geometry_.drawing.height() - geometry_.client_height, 0);
  r.page_x = geometry_.client_width;
  r.page_y = geometry_.client_height;
  return r;
}

void GraphicsView::clamp_scroll() {
  const ScrollRange r = scroll_range();
  scroll_x_ = std::clamp(scroll_x_, 0, r.max_x);
  scroll_y_ = std::clamp(scroll_y_, 0, r.max_y);
}

void GraphicsView::scroll_to(int x, int y) {
  if (fit_) return;
  scroll_x_ = x;
  scroll_y_ = y;
  clamp_scroll();
  // Written into the geometry as well, so the next paint shows the new position without another
  // lay_out.
  geometry_.scroll_x = scroll_x_;
  geometry_.scroll_y = scroll_y_;
}

// Works out a raw target and leaves the limits to scroll_to, so the cases may overshoot either
// end. False means the key was not used.
bool GraphicsView::key(ViewKey key, bool ctrl) {
  if (fit_ || !document_) return false;
  const ScrollRange r = scroll_range();
  int x = scroll_x_, y = scroll_y_;
  switch (key) {
    case ViewKey::kUp:
      y -= r.line;
      break;
    case ViewKey::kDown:
      y += r.line;
      break;
    case ViewKey::kLeft:
      x -= ctrl ? r.page_x : r.line;
      break;
    case ViewKey::kRight:
      x += ctrl ? r.page_x : r.line;
      break;
    case ViewKey::kPageUp:
      y -= r.page_y;
      break;
    case ViewKey::kPageDown:
      y += r.page_y;
      break;
    // Ctrl moves Home and End from the horizontal to the vertical direction.
    case ViewKey::kHome:
      if (ctrl)
        y = 0;
      else
        x = 0;
      break;
    case ViewKey::kEnd:
      if (ctrl)
        y = r.max_y;
      else
        x = r.max_x;
      break;
  }
  scroll_to(x, y);
  return true;
}

// Lays out at full size first and, with a document open, tries smaller wheels and then smaller
// type, keeping the geometry with the fewest text clashes. Each try paints the whole wheel once,
// up to 48 times in the worst case: 1 at full size, 7 wheel scales, then 5 type sizes at 8 scales
// each. The rings must already match the current mode, as the trial paints use them.
const WHEEL_GEOMETRY& GraphicsView::lay_out(Surface& surface) {
  LayoutInput in;
  in.drawing_mode = mode_;
  in.font_factor = font_factor_;
  in.zoom = zoom_;
  in.fit_to_window = fit_;
  in.scroll_x = scroll_x_;
  in.scroll_y = scroll_y_;
  in.ring_count = ring_count();
  in.aspect_count = document_ ? static_cast<int>(document_->aspects.size()) : 0;
  in.screen = screen_;
  in.margins = margins_;
  in.fonts = fonts_;
  geometry_ = graphics::lay_out(in, surface);
  // Must be set before clamp_scroll below, since scroll_range returns an unmeasured range while it
  // is false.
  laid_out_ = true;
  if (document_) {
    // The outer texts (cusp degrees, sign names) and the text blocks in the corners need room
    // the drawing rectangle alone does not leave: the wheel shrinks in small steps until no text
    // leaves the picture or covers another, or no step does better.
    const int width = surface.kind() == SurfaceKind::kPicture
                          ? 1333
                          : std::max(geometry_.drawing.width(), geometry_.client_width);
    const int height = surface.kind() == SurfaceKind::kPicture
                           ? 1000
                           : std::max(geometry_.drawing.height(), geometry_.client_height);
    // Counts the clashes of one candidate by painting it into a surface that collects text boxes.
    // Scrolling is zeroed in a copy, so the result does not depend on where the user has scrolled.
    // For a printer the limits are the right and bottom edges of the candidate's own drawing.
    auto clashes = [&](const WHEEL_GEOMETRY& g) {
      TextBoxSurface boxes(surface);
      WHEEL_GEOMETRY probe = g;
      probe.scroll_x = probe.scroll_y = 0;
      paint_with(probe, boxes);
      const int w = surface.kind() == SurfaceKind::kPrinter ? g.drawing.right : width;
      const int h = surface.kind() == SurfaceKind::kPrinter ? g.drawing.bottom : height;
      return text_clashes(boxes.boxes, w, h).size();
    };
    std::size_t best = clashes(geometry_);
    WHEEL_GEOMETRY best_geometry = geometry_;
    // Runs from 0.96 down to 0.72 and ends early once a candidate has no clashes.
    for (float scale = 0.96f; best > 0 && scale > 0.69f; scale -= 0.04f) {
      in.wheel_scale = scale;
      const WHEEL_GEOMETRY g = graphics::lay_out(in, surface);
      const std::size_t n = clashes(g);
      // Strictly fewer, so on a tie the earlier and larger wheel is kept.
      if (n < best) {
        best = n;
        best_geometry = g;
      }
    }
    // Labels crowded on a ring do not part by shrinking the wheel; smaller type gives them room.
    for (int percent = 95; best > 0 && percent >= 75; percent -= 5) {
      LayoutInput smaller = in;
      smaller.wheel_scale = 1.0f;
      // Only this copy is reduced; font_factor_ keeps the user's setting. A factor of 90 at 95
      // percent gives 85, as the division cuts off the fraction.
      smaller.font_factor = static_cast<std::int16_t>(font_factor_ * percent / 100);
      // Each type size starts again from the full wheel, since smaller type may fit without
      // shrinking it as far.
      for (float scale = 1.0f; best > 0 && scale > 0.69f; scale -= 0.04f) {
        smaller.wheel_scale = scale;
        const WHEEL_GEOMETRY g = graphics::lay_out(smaller, surface);
        const std::size_t n = clashes(g);
        if (n < best) {
          best = n;
          best_geometry = g;
        }
      }
    }
    geometry_ = best_geometry;
  }
  // Clamping waits for the chosen geometry because its drawing size sets the limits. The result is
  // copied into the geometry, which is what paint uses.
  clamp_scroll();
  geometry_.scroll_x = scroll_x_;
  geometry_.scroll_y = scroll_y_;
  return geometry_;
}

void GraphicsView::paint(Surface& surface) const {
  if (!document_ || !laid_out_) return;
  paint_with(geometry_, surface);
}

// Shared by paint and by the trials in lay_out, so the texts measured there are the ones drawn
// later. The geometry is a parameter because a trial must not touch geometry_.
void GraphicsView::paint_with(const WHEEL_GEOMETRY& geometry, Surface& surface) const {
  WheelPicture p;
  p.document = &*document_;
  p.geometry = &geometry;
  p.first = &first_;
  p.second = ring_count() == 2 ? &second_ : nullptr;
  p.drawing_mode = mode_;
  p.inner_houses = inner_houses_;
  paint_wheel(p, surface);
}

std::string GraphicsView::caption() const {
  if (!document_) return "View Graph: ";
  auto header = files::parse_chart_file_header(document_->file_header, nullptr);
  // An unreadable header leaves name and comments blank but keeps the separators.
  if (!header) return "View Graph: , ";
  return "View Graph: " + header->entry.name + ", " + header->entry.comments;
}

}  // namespace velmo::graphics
