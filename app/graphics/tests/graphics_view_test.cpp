// The viewer's state and commands.
#include "app/graphics/graphics_view.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/graphics/recording_surface.h"
#include "app/graphics/sample_charts.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::graphics {
namespace {

// The cases open a GraphicsView on a sample chart, send it commands and keys, and read back its
// state and its rings. The helper below sends each chart through the file encoder and decoder, so
// a view gets the data just as a stored file would give it. Opening takes the mode and font factor
// from the settings, and commands then change only the view's own copy. A command that does not
// apply to the chart returns false. Scroll ranges and geometry depend on the window, so lay_out()
// has to run before they are checked.
GraphicDocument document_of(SampleKind kind, std::uint16_t clear_options = 0) {
  auto sample = make_sample_chart(kind);
  // The complement is computed as int, hence the cast back to 16 bits. With the default of 0 it
  // has all bits set and the option word stays as it was.
  sample->input.option_word &= static_cast<std::uint16_t>(~clear_options);
  const GraphicFileContents c = build_graphic_file(sample->input);
  auto doc =
      decode_graphic_file(encode_graphic_file(sample->input.entry, c.header, c.aspects, c.steps));
  EXPECT_TRUE(doc);
  return *doc;
}

// Each case starts from a fresh settings file.
class GraphicsViewTest : public ::testing::Test {
 protected:
  void SetUp() override { std::remove(platform::settings_file_path().c_str()); }
};

TEST_F(GraphicsViewTest, OpensWithTheSettingsDefaults) {
  GraphicsView view;
  view.open(document_of(SampleKind::kNatal));
  EXPECT_EQ(view.drawing_mode(), 22);
  EXPECT_EQ(view.font_factor(), 100);
  EXPECT_FLOAT_EQ(view.zoom(), 1.0f);
  EXPECT_FALSE(view.fit_to_window());
  EXPECT_EQ(view.shift(), 0);
  EXPECT_FALSE(view.inner_houses());
  EXPECT_EQ(view.ring_count(), 1);
  // Ring angles are measured from this position, which is why the Ascendant in slot 0 ends up at
  // angle 0.
  EXPECT_EQ(view.first_ring().reference, view.document()->header.first_positions[0]);
  EXPECT_FALSE(view.first_ring().aspect_lines.empty());
  EXPECT_EQ(view.caption(), "View Graph: Alice Example, Natal");
}

TEST_F(GraphicsViewTest, DrawingModeFromGraphPrintOptFactorFromGraphicsOptions) {
  platform::IniFile ini(platform::settings_file_path());
  // Four different values show which key is used: the mode comes from the printer's section even
  // for the viewer, the factor from the screen's own.
  ini.write_string("GraphPrintOpt", "DrawMode", "4097");
  ini.write_string("GraphicsOptions", "DrawMode", "1");
  ini.write_string("GraphicsOptions", "FontSize", "80");
  ini.write_string("GraphPrintOpt", "FontSize", "120");
  GraphicsView view;
  view.open(document_of(SampleKind::kNatal));
  EXPECT_EQ(view.drawing_mode(), 4097);
  EXPECT_EQ(view.font_factor(), 80);
}

TEST_F(GraphicsViewTest, AspectsCommandNeedsAOneRingChartWithAspects) {
  GraphicsView without;
  // Clearing this option before the file is built gives a chart without aspect records, so there
  // is nothing the command could show.
  without.open(document_of(SampleKind::kNatal, chart::kOptAspects));
  EXPECT_FALSE(without.item_state(kCmdAspects).enabled);
  EXPECT_FALSE(without.command(kCmdAspects));
  EXPECT_STREQ(view_command_text(kCmdAspects), "Show &Aspects. ");

  GraphicsView with;
  with.open(document_of(SampleKind::kNatal));
  EXPECT_TRUE(with.item_state(kCmdAspects).enabled);
  EXPECT_TRUE(with.item_state(kCmdAspects).checked);  // 22 has aspect lines on
  EXPECT_TRUE(with.command(kCmdAspects));
  EXPECT_FALSE(with.item_state(kCmdAspects).checked);

  GraphicsView two;
  two.open(document_of(SampleKind::kCompatibility));
  // The compatibility chart has two rings, and that alone disables the command.
  EXPECT_FALSE(two.item_state(kCmdAspects).enabled);
}

TEST_F(GraphicsViewTest, UnknownBirthTimeGivesTwelveBodies) {
  GraphicsView view;
  view.open(document_of(SampleKind::kNatalNoTime));
  EXPECT_EQ(view.document()->header.body_count, 12);
  EXPECT_EQ(view.document()->header.first_time_known, 0);
  EXPECT_EQ(view.first_ring().body_count, 12);
  // Slot 0 is the Ascendant and the bodies follow from 1, so with 12 bodies slot 13 is the first
  // beyond the count. An angle of -1 marks a label as absent.
  EXPECT_EQ(view.first_ring().labels[13].angle, -1);
}

TEST_F(GraphicsViewTest, TransitStepsCycle) {
  GraphicsView view;
  view.open(document_of(SampleKind::kTransits));
  ASSERT_EQ(view.document()->steps.size(), 5u);
  EXPECT_EQ(view.current_step(), 0);
  // Held as a copy, because the commands below refill the second ring.
  const Positions first_step = view.second_ring().positions;
  // The step wraps at the end: from 0 it goes 1, 2, 3, 4 and back to 0.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(view.command(kCmdNextStep));  // "[" five times
  EXPECT_EQ(view.current_step(), 0);
  EXPECT_EQ(view.second_ring().positions, first_step);
  EXPECT_TRUE(view.command(kCmdPreviousStep));  // "]" on the first goes to the fifth
  EXPECT_EQ(view.current_step(), 4);
  EXPECT_EQ(view.second_ring().positions, view.document()->steps[4].positions);
  EXPECT_EQ(view.second_ring().labels[9].angle, -1);  // later steps carry fewer bodies
  EXPECT_TRUE(view.command(kCmdFirstStep));
  EXPECT_EQ(view.current_step(), 0);

  GraphicsView natal;
  natal.open(document_of(SampleKind::kNatal));
  // A natal chart has no steps to move through, so the command is refused and its menu item
  // disabled.
  EXPECT_FALSE(natal.command(kCmdNextStep));
  EXPECT_FALSE(natal.item_state(kCmdNextStep).enabled);
}

TEST_F(GraphicsViewTest, ZoomFitAndScrolling) {
  GraphicsView view;
  view.open(document_of(SampleKind::kNatal));
  // At zoom 1 the drawing is the screen less its borders and bars: 1000 - 20 = 980 wide and 800 -
  // 20 - 30 = 750 high.
  view.set_screen_metrics(ScreenMetrics{1000, 800, 20, 20, 30});
  RecordingSurface window(SurfaceKind::kScreen, 256, 400, 300);
  view.lay_out(window);
  ScrollRange r = view.scroll_range();
  // The range is the part of the drawing that does not fit the window: 980 - 400 = 580 across and
  // 750 - 300 = 450 down.
  EXPECT_EQ(r.max_x, 980 - 400);
  EXPECT_EQ(r.max_y, 750 - 300);
  EXPECT_TRUE(view.key(ViewKey::kDown));
  EXPECT_EQ(view.scroll_y(), 10);
  // With the second argument set, an arrow key moves by a whole window, here 400, instead of by
  // 10. For Home and End the same argument switches from the horizontal to the vertical position.
  view.key(ViewKey::kRight, true);
  EXPECT_EQ(view.scroll_x(), 400);
  view.key(ViewKey::kEnd);
  EXPECT_EQ(view.scroll_x(), 580);
  view.key(ViewKey::kEnd, true);
  EXPECT_EQ(view.scroll_y(), 450);
  view.key(ViewKey::kHome, true);
  EXPECT_EQ(view.scroll_y(), 0);
  view.key(ViewKey::kUp);
  EXPECT_EQ(view.scroll_y(), 0);  // kept in range

  view.scroll_to(300, 300);
  EXPECT_TRUE(view.command(kCmdZoomIn));
  EXPECT_FLOAT_EQ(view.zoom(), 1.3333f);
  // The scroll position grows with the picture, 300 x 1.3333 being about 400, so the same part of
  // the wheel stays at the window's edge.
  EXPECT_EQ(view.scroll_x(), 400);
  // Zoom out stops once the factor is 0.4444 or below.
  int outs = 0;
  while (view.command(kCmdZoomOut)) ++outs;
  EXPECT_LE(view.zoom(), 0.4444f);
  // Undoing the last step must give a factor above the limit, which shows that zooming did not go
  // on too long. From 1.3333 the factors are 1, 0.75, 0.5625 and about 0.4219, where it stops.
  EXPECT_GT(view.zoom() / 0.75f, 0.4444f);
  EXPECT_GT(outs, 0);

  EXPECT_TRUE(view.command(kCmdFitWindow));
  EXPECT_TRUE(view.item_state(kCmdFitWindow).checked);
  // The command only changes the state; the geometry follows at the next layout.
  view.lay_out(window);
  EXPECT_EQ(view.geometry().drawing.width(), 400);
  EXPECT_FALSE(view.key(ViewKey::kDown));  // keys are ignored while fitting
  EXPECT_EQ(view.scroll_y(), 0);
  EXPECT_TRUE(view.command(kCmdFitWindow));
  // Leaving fit mode returns to zoom 1, not to the small factor that was set before it.
  EXPECT_FLOAT_EQ(view.zoom(), 1.0f);
}

TEST_F(GraphicsViewTest, ShiftAndInnerHouses) {
  GraphicsView view;
  view.open(document_of(SampleKind::kCompatibility));
  const int sun = view.first_ring().labels[1].angle;
  EXPECT_TRUE(view.command(kCmdShiftForward));
  EXPECT_EQ(view.shift(), 60);
  EXPECT_EQ(view.second_ring().shift, 60);
  // The shift is in minutes of arc, so 60 moves a body by one degree. The modulo covers a Sun at
  // 359, which would go to 0.
  EXPECT_EQ(view.first_ring().labels[1].angle, (sun + 1) % 360);
  // The Ascendant is left out of the shift and stays at 0.
  EXPECT_EQ(view.first_ring().labels[0].angle, 0);
  EXPECT_TRUE(view.command(kCmdShiftBack));
  EXPECT_TRUE(view.command(kCmdShiftBack));
  // The shift has a sign: two steps back from 60 pass 0 and end at -60.
  EXPECT_EQ(view.shift(), -60);
  EXPECT_TRUE(view.command(kCmdShiftReset));
  EXPECT_EQ(view.shift(), 0);

  view.command(kCmdShiftForward);
  EXPECT_TRUE(view.command(kCmdInnerHouses));
  EXPECT_TRUE(view.inner_houses());
  // Changing the houses also clears the shift of 60 set just before, so the new reference starts
  // unshifted.
  EXPECT_EQ(view.shift(), 0);
  EXPECT_EQ(view.first_ring().reference, view.document()->header.second_positions[0]);
  EXPECT_EQ(view.second_ring().labels[0].angle, 0);  // the second Ascendant at the left
  EXPECT_TRUE(view.command(kCmdInnerHouses));
  EXPECT_EQ(view.first_ring().reference, view.document()->header.first_positions[0]);

  GraphicsView natal;
  natal.open(document_of(SampleKind::kNatal));
  // With one ring there is no second chart whose houses could be used.
  EXPECT_FALSE(natal.command(kCmdInnerHouses));
}

TEST_F(GraphicsViewTest, GlyphToggleRedoesTheTexts) {
  GraphicsView view;
  view.open(document_of(SampleKind::kNatal));
  const std::string text = view.first_ring().labels[1].text;
  EXPECT_TRUE(view.command(kCmdGlyphs));
  // The label texts are rebuilt by the command itself, as no layout or painting takes place in
  // between.
  EXPECT_NE(view.first_ring().labels[1].text, text);
  EXPECT_TRUE(view.item_state(kCmdGlyphs).checked);
  for (int c : {kCmdSignNames, kCmdHouseNumbers, kCmdHouseDegrees, kCmdSignLines, kCmdSignTicks,
                kCmdDecanTicks, kCmdDegreeTicks, kCmdHouseNumbersOutside, kCmdPlotClassical,
                kCmdPlanetDegrees}) {
    const bool before = view.item_state(c).checked;
    EXPECT_TRUE(view.command(c)) << c;
    // The state is compared with the one before the command, so the loop works for items that
    // start checked and for those that do not.
    EXPECT_NE(view.item_state(c).checked, before) << c;
  }
  // Toggles are not saved.
  platform::IniFile ini(platform::settings_file_path());
  EXPECT_FALSE(ini.find("GraphPrintOpt", "DrawMode"));
}

TEST_F(GraphicsViewTest, UnreadableFileLeavesAnEmptyView) {
  GraphicsView view;
  EXPECT_FALSE(view.open(velmo::testing::temp_home() + "/none.GRA"));
  EXPECT_FALSE(view.loaded());
  RecordingSurface s(SurfaceKind::kScreen, 256, 300, 300);
  view.lay_out(s);
  view.paint(s);
  // Not even a background is drawn, since painting ends before it reaches the surface when no
  // chart is loaded.
  EXPECT_TRUE(s.ops.empty());
  EXPECT_FALSE(view.command(kCmdSignNames));
}

}  // namespace
}  // namespace velmo::graphics
