// What the wheel painter draws, checked on the recording surface.
#include "app/graphics/wheel_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/graphics/graphics_view.h"
#include "app/graphics/recording_surface.h"
#include "app/graphics/sample_charts.h"
#include "app/graphics/wheel_trig.h"

namespace velmo::graphics {
namespace {

// The cases paint a sample chart onto a recording surface, which keeps a list of drawing
// operations, and then search that list for texts, lines and filled areas. The helper below sends
// the chart through the file format first, and a GraphicsView turns it into rings and geometry for
// the painter. Where a case changes the view after painting, it has to empty the list, lay out and
// paint again, because the surface goes on adding to the same list. Some cases call the painter's
// pen, colour and text functions directly.
GraphicDocument document_of(SampleKind kind) {
  auto sample = make_sample_chart(kind);
  const GraphicFileContents c = build_graphic_file(sample->input);
  return *decode_graphic_file(
      encode_graphic_file(sample->input.entry, c.header, c.aspects, c.steps));
}

// Does the whole run from chart to recorded operations in its constructor, in an order that
// matters. The cached style is dropped so that one made for an earlier surface is not used again.
// The mode is set after opening, since opening takes it from the settings, and the layout has to
// come before painting, which draws from its radii and fonts.
struct Painted {
  GraphicsView view;
  RecordingSurface surface;
  Painted(GraphicDocument doc, std::uint16_t mode, SurfaceKind kind = SurfaceKind::kScreen,
          int colours = 1 << 24, int w = 1000, int h = 800, int dpi = 96)
      : surface(kind, colours, w, h, dpi, dpi) {
    drop_cached_style();
    view.open(std::move(doc));
    view.set_drawing_mode(mode);
    view.set_fit_to_window(true);
    view.lay_out(surface);
    view.paint(surface);
  }
};

// Lines drawn while the origin was at the wheel centre whose ends are on the circle of `radius`
// (within rounding).
std::vector<DrawOp> lines_on_circle(const RecordingSurface& s, int radius) {
  std::vector<DrawOp> out;
  for (const DrawOp& op : s.ops) {
    if (op.kind != DrawOp::kLine) continue;
    // With the origin at the centre, the distance of an end from (0, 0) is its radius. Both ends
    // must match, which finds chords such as aspect lines and leaves out lines that run to the
    // centre.
    const double r1 = std::hypot(op.x1, op.y1), r2 = std::hypot(op.x2, op.y2);
    // For a radius of 200 this allows 3 units to either side.
    const double tolerance = 0.01 * radius + 1;  // the table runs up to 0.9% high
    if (std::abs(r1 - radius) < tolerance && std::abs(r2 - radius) < tolerance) out.push_back(op);
  }
  return out;
}

TEST(WheelPainter, TitleDataAndColourKey) {
  Painted p(document_of(SampleKind::kNatal), kDefaultDrawMode);
  const auto texts = p.surface.texts();
  ASSERT_GE(texts.size(), 8u);
  EXPECT_EQ(texts[0], "NATAL HOROSCOPE:");
  EXPECT_EQ(texts[1], "Name: Alice Example");
  EXPECT_EQ(texts[2], "Birth Date: 4/14/87");
  EXPECT_EQ(texts[3], "Time: 3:05 PM");
  EXPECT_EQ(texts[4], "Location: Springfield");
  EXPECT_EQ(texts[5], "Long:  89W39");
  EXPECT_EQ(texts[6], "Lat: 39N48");
  EXPECT_EQ(texts[7], "Tropical");
  EXPECT_EQ(texts[8], "Placidus");
  const DrawOp* title = p.surface.find_text("NATAL HOROSCOPE:");
  EXPECT_EQ(title->font.weight, 700);
  EXPECT_EQ(title->text_colour, (Colour{255, 255, 0}));  // colour 14 of the screen palette
  // Each line of text takes one unit more than the font's line height. The title stands at 0, so
  // the name below it stands at exactly L.
  const int L = p.view.geometry().line_height + 1;
  EXPECT_EQ(p.surface.find_text("Name: Alice Example")->y1, L);
  const DrawOp* key = p.surface.find_text("Color Key:");
  ASSERT_NE(key, nullptr);
  // The key is placed from the bottom edge upwards, five lines above the end of the drawing.
  EXPECT_EQ(key->y1, p.view.geometry().drawing.height() - 5 * L);
  EXPECT_NE(p.surface.find_text("Signs/Hard Aspects"), nullptr);
  EXPECT_NE(p.surface.find_text("Planets"), nullptr);
  // Swatches: colour k and bright k + 8.
  std::vector<Colour> fills;
  for (const DrawOp& op : p.surface.ops)
    if (op.kind == DrawOp::kFillRect) fills.push_back(op.fill);
  ASSERT_EQ(fills.size(), 9u);  // background and four pairs
  EXPECT_EQ(fills[0], (Colour{0, 0, 0}));
  // The signs' pair comes first: colour 2, a dark green, and its bright partner 10, which is also
  // the pen of the hard aspects.
  EXPECT_EQ(fills[1], (Colour{0, 128, 0}));
  EXPECT_EQ(fills[2], (Colour{0, 255, 0}));
}

TEST(WheelPainter, MonochromePrinterKeyAndPens) {
  Painted p(document_of(SampleKind::kNatal), kDefaultDrawMode, SurfaceKind::kPrinter, 2, 2550, 3300,
            300);
  for (const char* t :
       {"Line Key:", "Signs", "Houses/Soft Aspects", "Planets/Hard Aspects", "Ascend"})
    EXPECT_NE(p.surface.find_text(t), nullptr) << t;
  EXPECT_EQ(p.surface.find_text("Color Key:"), nullptr);
  EXPECT_EQ(p.surface.find_text("Signs/Hard Aspects"), nullptr);
  // Aspect lines: hard solid width 2, soft dotted (the secondary pen of 4), all black.
  const auto lines = lines_on_circle(p.surface, p.view.geometry().aspect_radius);
  // Without this an empty list would skip the loop, and its colour and width checks would pass
  // without having looked at a line.
  ASSERT_FALSE(lines.empty());
  bool hard = false, soft = false;
  for (const DrawOp& op : lines) {
    EXPECT_EQ(op.pen.colour, (Colour{0, 0, 0}));
    if (op.pen.style == LineStyle::kSolid) {
      // Hard lines are thinner here than the normal pen of this printer, which is 6 wide at 300
      // dots per inch.
      EXPECT_EQ(op.pen.width, 2);
      hard = true;
    } else {
      EXPECT_EQ(op.pen.style, LineStyle::kDot);
      EXPECT_EQ(op.pen.width, 1);
      soft = true;
    }
  }
  EXPECT_TRUE(hard);
  EXPECT_TRUE(soft);
  // The key's swatches are pairs of vertical lines, the background white.
  std::size_t fills = 0;
  for (const DrawOp& op : p.surface.ops)
    if (op.kind == DrawOp::kFillRect) {
      ++fills;
      EXPECT_EQ(op.fill, (Colour{255, 255, 255}));
    }
  // The line key fills no rectangles, so the background is the only filled area; a colour key
  // would have added eight.
  EXPECT_EQ(fills, 1u);
}

TEST(WheelPainter, PenModesPerColourClass) {
  DEVICE_STYLE mono;
  mono.colour_class = ColourClass::kMonochrome;
  mono.printer = true;
  mono.mono_printer = true;
  mono.line_width = 6;
  // Without colours, the colour number chooses the line style instead: dashes for 2, dots for 12,
  // dash-dots for 14 and a solid line for 8. The normal pen takes the full width of 6, while the
  // secondary and hairline pens tried here are 1 wide.
  EXPECT_EQ(make_pen(mono, 2, PenMode::kNormal), (Pen{{0, 0, 0}, LineStyle::kDash, 6}));
  EXPECT_EQ(make_pen(mono, 12, PenMode::kSecondary), (Pen{{0, 0, 0}, LineStyle::kDot, 1}));
  EXPECT_EQ(make_pen(mono, 14, PenMode::kHairline), (Pen{{0, 0, 0}, LineStyle::kDashDot, 1}));
  EXPECT_EQ(make_pen(mono, 8, PenMode::kNormal).style, LineStyle::kSolid);
  // Number 0 is the background. Paper is white and the monochrome screen black, so the same number
  // changes its colour with the printer flag, and the other numbers take the opposite one.
  EXPECT_EQ(colour_for(mono, 0), (Colour{255, 255, 255}));
  mono.printer = false;  // a monochrome screen: white on black
  EXPECT_EQ(colour_for(mono, 0), (Colour{0, 0, 0}));
  EXPECT_EQ(colour_for(mono, 5), (Colour{255, 255, 255}));

  DEVICE_STYLE grey;
  grey.colour_class = ColourClass::kGrey;
  grey.line_width = 3;
  // For a grey device the colour number itself is put in all three channels, so 7 becomes 7, 7, 7.
  EXPECT_EQ(colour_for(grey, 7), (Colour{7, 7, 7}));
  // Grey lines stay solid, and the secondary pen keeps the full width of 3; only the hairline is
  // cut to 1.
  EXPECT_EQ(make_pen(grey, 4, PenMode::kSecondary), (Pen{{4, 4, 4}, LineStyle::kSolid, 3}));
  EXPECT_EQ(make_pen(grey, 4, PenMode::kHairline).width, 1);
  // The class follows from the number of colours alone: 1 is grey, 2 monochrome and 16 colour.
  EXPECT_EQ(colour_class_of(1), ColourClass::kGrey);
  EXPECT_EQ(colour_class_of(2), ColourClass::kMonochrome);
  EXPECT_EQ(colour_class_of(16), ColourClass::kColour);
}

TEST(WheelPainter, NoLineForAConjunction) {
  GraphicDocument doc = document_of(SampleKind::kNatal);
  // Each record has two positions in minutes of arc and the kind of aspect. The first joins a
  // point with itself, the second spans 10900 - 100 = 10800 minutes or 180 degrees, and the third
  // 3600 minutes or 60 degrees. The minus sign marks a retrograde body and is no part of its
  // place.
  doc.aspects = {{100, 100, 0}, {-100, 10900, 3}, {5000, 8600, 1}};
  // The header keeps its own count of aspects, so it has to be changed together with the list.
  doc.header.aspect_count = 3;
  Painted p(std::move(doc), kDefaultDrawMode);
  const auto lines = lines_on_circle(p.surface, p.view.geometry().aspect_radius);
  // Three records give two lines. The conjunction would be a line of no length, and it is left
  // out.
  EXPECT_EQ(lines.size(), 2u);
  // Screen pens: hard in colour 10, soft in colour 15.
  EXPECT_EQ(lines[0].pen.colour, (Colour{0, 255, 0}));
  EXPECT_EQ(lines[1].pen.colour, (Colour{255, 255, 255}));
}

TEST(WheelPainter, AbsentBodiesAreNeverDrawn) {
  Painted p(document_of(SampleKind::kTransits), kDefaultDrawMode | kShowPlanetDegrees);
  ASSERT_TRUE(p.view.command(kCmdNextStep));  // later steps carry only the Sun..Saturn
  // The constructor has already painted the first step. Its texts would be counted as well if the
  // list were not emptied.
  p.surface.ops.clear();
  p.view.lay_out(p.surface);
  p.view.paint(p.surface);
  for (const char* abbreviation : {"UR", "NE", "PL", "NN", "SN"}) {
    // The natal ring has them once; the transit ring must not add a second.
    int n = 0;
    // Adding the comparison adds 1 for each text that equals the abbreviation, so a second ring
    // drawing the body would give 2.
    for (const std::string& t : p.surface.texts()) n += t == abbreviation;
    EXPECT_EQ(n, 1) << abbreviation;
  }
  int ascendants = 0;
  for (const std::string& t : p.surface.texts()) ascendants += t == "AS";
  EXPECT_EQ(ascendants, 1);  // steps carry no Ascendant
  EXPECT_NE(p.surface.find_text("Transits:"), nullptr);
  EXPECT_NE(p.surface.find_text("2/1/24"), nullptr);  // the current step's date
  EXPECT_NE(p.surface.find_text("HOUSES:"), nullptr);
}

TEST(WheelPainter, RetrogradeDegreeTextEndsWithR) {
  Painted p(document_of(SampleKind::kNatal), kDefaultDrawMode | kShowPlanetDegrees);
  // The negative position means retrograde. 1800 minutes are the 30 degrees of one full sign, so
  // the text is for 8 degrees 2 minutes in the second sign.
  const std::string mercury = degree_text(-(1800 + 8 * 60 + 2), false);
  ASSERT_NE(p.surface.find_text(mercury), nullptr);
  EXPECT_EQ(mercury.back(), 'R');
}

TEST(WheelPainter, ChartWithoutHousesStillDrawsSignsAndBodies) {
  GraphicDocument doc = document_of(SampleKind::kNatal);
  // A first cusp of -1 marks a chart without houses.
  doc.header.first_cusps[0] = -1;
  Painted p(std::move(doc), kDefaultDrawMode | kShowSignNames);
  // The default mode asks for cusp numbers, so it is the missing houses that keep them away. The
  // search compares whole texts; the digits within the birth date do not count as a match.
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(p.surface.find_text(std::to_string(k)), nullptr) << k;
  EXPECT_NE(p.surface.find_text("Aries"), nullptr);
  EXPECT_NE(p.surface.find_text("SU"), nullptr);
  // No horizon: no line in the horizon's pen (colour 14).
  for (const DrawOp& op : p.surface.ops) {
    if (op.kind == DrawOp::kLine) {
      EXPECT_NE(op.pen.colour, (Colour{255, 255, 0}));
    }
  }
}

TEST(WheelPainter, HouseLinesRunFromTheCentreToTheOuterCircleWithoutTicksOrAspects) {
  // With cusp numbers as the only option there are no tick wheels, so r3 is the outer radius, and
  // no aspect circle, so the lines can reach the centre.
  Painted p(document_of(SampleKind::kNatal), kShowCuspNumbers);
  const int r3 = p.view.geometry().r3;
  int cusp_lines = 0;
  for (const DrawOp& op : p.surface.ops) {
    // House lines are picked out by their dark red pen; the horizon has a pen of its own and is
    // not counted.
    if (op.kind != DrawOp::kLine || op.pen.colour != (Colour{128, 0, 0})) continue;
    ++cusp_lines;
    // The table runs up to 0.9% above an exact sine.
    EXPECT_NEAR(std::hypot(op.x1, op.y1), r3 + 1, 0.01 * r3 + 1);
    // The second end is exactly the origin, while the first may differ by the rounding of the
    // table.
    EXPECT_EQ(op.x2, 0);
    EXPECT_EQ(op.y2, 0);
  }
  EXPECT_EQ(cusp_lines, 11);  // houses 2..12; the horizon stands for the first
  for (int k = 1; k <= 12; ++k) EXPECT_NE(p.surface.find_text(std::to_string(k)), nullptr);
}

TEST(WheelPainter, SignTickWheelShowsGlyphsEvenWithoutUseGlyphs) {
  Painted p(document_of(SampleKind::kNatal), kSignTickWheel);
  for (int s = 0; s < 12; ++s) {
    // A glyph is a single character, made into a text of length one for the search.
    const DrawOp* op = p.surface.find_text(std::string(1, sign_glyph(s)));
    ASSERT_NE(op, nullptr) << s;
    // The tick wheel uses the small glyph font, not the larger label font, although both have the
    // glyph face.
    EXPECT_EQ(op->font, p.view.geometry().small_glyph_font);
  }
  EXPECT_NE(p.surface.find_text("SU"), nullptr);  // labels stay text
}

TEST(WheelPainter, GlyphLabelsAndClassicalEscapement) {
  Painted glyphs(document_of(SampleKind::kNatal), kUseGlyphs);
  EXPECT_NE(glyphs.surface.find_text(std::string(1, body_glyph(1))), nullptr);
  // The glyph replaces the abbreviation and is not drawn next to it.
  EXPECT_EQ(glyphs.surface.find_text("SU"), nullptr);
  const DrawOp* asc = glyphs.surface.find_text(std::string(1, body_glyph(0)));
  ASSERT_NE(asc, nullptr);
  EXPECT_EQ(asc->text_colour, (Colour{255, 255, 0}));
  EXPECT_EQ(asc->h_align, HAlign::kCentre);
  EXPECT_EQ(asc->v_align, VAlign::kBaseline);

  Painted classical(document_of(SampleKind::kNatal), kPlotClassically);
  int labels = 0;
  for (const DrawOp& op : classical.surface.ops) {
    // A search result of 0 means that the text begins with "SU ". Classical labels carry more text
    // after the abbreviation, so a comparison of the whole text would not find them.
    if (op.kind != DrawOp::kText || op.text.rfind("SU ", 0) != 0) continue;
    ++labels;
    EXPECT_EQ(op.h_align, HAlign::kLeft);
    // Level classical text has an escapement of 3600 and not 0, so a value other than 0 holds for
    // a Sun at any angle.
    EXPECT_NE(op.font.escapement, 0);
  }
  EXPECT_EQ(labels, 1);
}

// The side on which the text is anchored follows from the angle. From 270 over 0 to 90 it is
// aligned right and in the other half left, with centring at exactly 90 and 270. Between 0 and 180
// the bottom is used, between 180 and 360 the top, and at exactly 0 and 180 the baseline.
TEST(WheelPainter, RingTextRule) {
  struct Case {
    int angle;
    HAlign h;
    VAlign v;
  } cases[] = {
      {90, HAlign::kCentre, VAlign::kBottom}, {270, HAlign::kCentre, VAlign::kTop},
      {0, HAlign::kRight, VAlign::kBaseline}, {180, HAlign::kLeft, VAlign::kBaseline},
      {225, HAlign::kLeft, VAlign::kTop},     {135, HAlign::kLeft, VAlign::kBottom},
      {45, HAlign::kRight, VAlign::kBottom},  {315, HAlign::kRight, VAlign::kTop},
  };
  for (const Case& c : cases) {
    RecordingSurface s(SurfaceKind::kScreen, 256, 100, 100);
    draw_ring_text(s, {}, c.angle, 200, "x");
    ASSERT_EQ(s.ops.size(), 1u);
    EXPECT_EQ(s.ops[0].h_align, c.h) << c.angle;
    EXPECT_EQ(s.ops[0].v_align, c.v) << c.angle;
  }
}

TEST(WheelPainter, TwoRingChartHasLegendAndSecondRing) {
  Painted p(document_of(SampleKind::kCompatibility), kDefaultDrawMode);
  EXPECT_NE(p.surface.find_text("COMPATIBILITY:"), nullptr);
  EXPECT_NE(p.surface.find_text("Name: Bruno Sample"), nullptr);
  const DrawOp* houses = p.surface.find_text("HOUSES:");
  ASSERT_NE(houses, nullptr);
  EXPECT_EQ(houses->h_align, HAlign::kRight);
  // The legend is aligned right at the drawing's full width, so it grows towards the wheel and not
  // over the edge.
  EXPECT_EQ(houses->x1, p.view.geometry().drawing.width());
  // Found as a text of its own, apart from "Name: Alice Example": it tells whose houses the wheel
  // uses.
  ASSERT_NE(p.surface.find_text("Alice Example"), nullptr);
  int suns = 0;
  for (const std::string& t : p.surface.texts()) suns += t == "SU";
  EXPECT_EQ(suns, 2);
  p.view.command(kCmdInnerHouses);
  p.surface.ops.clear();
  p.view.lay_out(p.surface);
  p.view.paint(p.surface);
  // After the command the houses are those of the second chart, so the legend names its person
  // instead.
  EXPECT_NE(p.surface.find_text("Bruno Sample"), nullptr);
}

TEST(WheelPainter, FontThatCannotBeMadeIsSkipped) {
  RecordingSurface s(SurfaceKind::kScreen, 256, 800, 800);
  // Set before the layout and the painting, as both may ask for fonts. This is why the case does
  // not use the ready-made Painted.
  s.failing_faces = {"VlmGlyphs"};
  GraphicsView view;
  view.open(document_of(SampleKind::kNatal));
  view.set_fit_to_window(true);
  view.lay_out(s);
  view.paint(s);
  // The labels are plain letters in this mode but still use the glyph face, so they are lost with
  // it. The title and the lines show that painting went on.
  EXPECT_EQ(s.find_text("SU"), nullptr);  // labels use the glyph face
  EXPECT_NE(s.find_text("NATAL HOROSCOPE:"), nullptr);
  EXPECT_GT(s.count(DrawOp::kLine), 0u);
}

TEST(WheelPainter, AnyAreaZoomOrFactorPaintsWithoutFault) {
  const std::uint16_t all = 0x3F77;
  for (SampleKind kind : {SampleKind::kNatal, SampleKind::kTransits}) {
    for (int w : {0, 1, 7, 64, 5000}) {
      for (std::int16_t factor :
           {std::int16_t{-5}, std::int16_t{0}, std::int16_t{1}, std::int16_t{32767}}) {
        // Taking the classical bit out of the full mode makes stacked placement run as well, since
        // the two ways of placing labels exclude each other.
        for (std::uint16_t mode : {std::uint16_t{0}, all, std::uint16_t(all & ~kPlotClassically)}) {
          // The added 1 keeps the height above 0, so a width of 0 tests an area that is empty in
          // one direction only.
          RecordingSurface s(SurfaceKind::kScreen, 256, w, w / 2 + 1);
          GraphicsView view;
          view.open(document_of(kind));
          view.set_drawing_mode(mode);
          view.set_font_factor(factor);
          view.set_fit_to_window(true);
          view.lay_out(s);
          view.paint(s);
          // A loop that stopped making progress on a tiny radius would show here as a very long
          // list.
          EXPECT_LT(s.ops.size(), 5000u);
        }
      }
    }
  }
  GraphicsView zoomed;
  zoomed.open(document_of(SampleKind::kNatal));
  RecordingSurface s(SurfaceKind::kScreen, 256, 300, 300);
  // Unbounded, 200 steps of 1.3333 would be a factor near 10 to the 25th, far beyond what a
  // coordinate can hold. The drawing's width must still stay within 32767.
  for (int i = 0; i < 200; ++i) zoomed.command(kCmdZoomIn);
  zoomed.lay_out(s);
  zoomed.paint(s);
  EXPECT_LE(zoomed.geometry().drawing.width(), 32767);
}

}  // namespace
}  // namespace velmo::graphics

namespace velmo::graphics {
namespace {

// The key says what this picture's colours and lines stand for: aspect lines only where they are
// drawn, and on a bi-wheel whose ring is which.
TEST(WheelPainter, KeyNamesWhatThePictureDraws) {
  // Each row has texts that must be in the key and texts that must not. As whole texts are
  // compared, "Signs" is found only where no aspect wording follows it. The two-ring rows use the
  // default mode, which asks for aspect lines, and still expect the short wording because such
  // charts draw none.
  struct Case {
    SampleKind kind;
    std::uint16_t mode;
    std::vector<std::string> shown;
    std::vector<std::string> not_shown;
  } cases[] = {
      {SampleKind::kNatal,
       kDefaultDrawMode,
       {"Signs/Hard Aspects", "Houses/Soft Aspects"},
       {"Outer ring: Alice Example"}},
      {SampleKind::kNatal,
       kDefaultDrawMode & ~kShowAspectLines,
       {"Signs", "Houses"},
       {"Signs/Hard Aspects"}},
      {SampleKind::kCompatibility,
       kDefaultDrawMode,
       {"Signs", "Outer ring: Alice Example", "Inner ring: Bruno Sample"},
       {"Signs/Hard Aspects"}},
      {SampleKind::kTransits,
       kDefaultDrawMode,
       {"Outer ring: Alice Example"},
       {"Houses/Soft Aspects"}},
  };
  for (const Case& c : cases) {
    Painted p(document_of(c.kind), c.mode);
    for (const std::string& t : c.shown) EXPECT_NE(p.surface.find_text(t), nullptr) << t;
    for (const std::string& t : c.not_shown) EXPECT_EQ(p.surface.find_text(t), nullptr) << t;
  }
  // The inner ring of a transit chart has further text after these words, so only the beginning is
  // compared, in a separate loop.
  Painted transits(document_of(SampleKind::kTransits), kDefaultDrawMode);
  bool inner = false;
  for (const std::string& t : transits.surface.texts())
    inner |= t.rfind("Inner ring: Transits ", 0) == 0;
  EXPECT_TRUE(inner);
}

}  // namespace
}  // namespace velmo::graphics
