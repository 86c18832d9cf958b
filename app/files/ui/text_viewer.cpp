// The text report viewer.
#include "app/files/ui/text_viewer.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

#include "app/files/chart_file_list.h"
#include "app/files/report_expansion.h"
#include "app/files/ui/file_list_model.h"
#include "app/files/ui/report_font.h"
#include "app/files/ui/report_styles_dialog.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/progress_box.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::files::ui {
namespace {

// Breaks a report's paragraphs into lines of styled runs, then paints, scrolls, searches and
// copies them. open() and show_store() fill store_ and entry_, and set_styles() fills the fonts
// and width tables; all three end in reflow(), which rebuilds lines_ for the viewport's width.
// Painting, hit testing, selection and Find read lines_, and the scroll bar's value is the only
// record of the top line. A selection is a pair of line and column positions in the current
// layout, so each reflow clears it. The frame reaches the viewer through handle_command() and the
// actions bound at the end.
constexpr int kMargin = 4;  // pixels left of the text, so that it does not touch the frame

// Report text is held as ANSI bytes and converted only here, on its way to Qt.
QString ansi(std::string_view s) {
  return QString::fromStdString(platform::ansi_to_utf8(s));
}

// Uses the same palette role that paintEvent() fills with, so a default style colour that would
// vanish into the background can be detected.
ReportColour window_background() {
  const QColor c = QGuiApplication::palette().color(QPalette::Base);
  return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
          static_cast<std::uint8_t>(c.blue())};
}

int screen_dpi_y() {
  const QScreen* s = QGuiApplication::primaryScreen();
  // Adding 0.5 rounds to the nearest whole number: 95.6 becomes 96. Without a screen 96 is used.
  return s ? static_cast<int>(s->logicalDotsPerInchY() + 0.5) : 96;
}

}  // namespace

REPORT_STYLES viewer_styles() {
  REPORT_STYLES styles = default_report_styles(screen_dpi_y(), true, window_background());
  // Reads over the defaults, so a style whose keys are missing or unreadable keeps its default.
  read_report_styles(kViewerSection, styles);
  return styles;
}

TextViewer::TextViewer(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("View A File"));
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent() fills the whole viewport itself, so Qt need not erase it first.
  viewport()->setAutoFillBackground(false);
  viewport()->setCursor(Qt::IBeamCursor);
  // Lines are broken to the viewport's width, so there is no sideways scrolling.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The bar counts lines, not pixels.
  verticalScrollBar()->setSingleStep(1);
  // Fills the fonts, the width tables and the line height, which reflow() and painting depend on;
  // the store is still empty here.
  set_styles(viewer_styles());
}

bool TextViewer::open(const std::string& path, const FILE_LIST_ENTRY* entry,
                      platform::Progress& progress) {
  // Kept even when the file cannot be read, as the export and print commands pass this path on.
  path_ = path;
  const platform::IniFile ini(platform::settings_file_path());
  ExpansionOptions options;
  options.ansi_text = ini.get_int("Misc", "AnsiText", 0) != 0;
  std::optional<ExpandedReport> report = expand_report_file(path, options, progress);
  if (!report) {
    // A failed open must not leave the previous report on view. Without a caller's entry, entry_
    // stays as it was.
    store_.clear();
    if (entry) entry_ = *entry;
    reflow();
    return false;
  }
  // The caller's entry takes precedence over the one found in the file, so the caption agrees with
  // the list the file was opened from.
  entry_ = entry ? *entry : report->entry;
  store_ = std::move(report->store);
  reflow();
  return true;
}

void TextViewer::show_store(ParagraphStore store, const FILE_LIST_ENTRY& entry) {
  store_ = std::move(store);
  entry_ = entry;
  reflow();
}

QString TextViewer::caption() const {
  return QStringLiteral("View Text: ") + ansi(entry_.name) + QStringLiteral(", ") +
         ansi(entry_.comments);
}

// The same index 0 to 3 selects a style in styles_, fonts_ and widths_, so the three must be
// refilled together. The reflow comes last because it measures with the new tables.
void TextViewer::set_styles(const REPORT_STYLES& styles) {
  styles_ = styles;
  for (int i = 0; i < 4; ++i) {
    QFont& f = fonts_[static_cast<std::size_t>(i)];
    f = qfont_of(styles.styles[static_cast<std::size_t>(i)].font);
    const QFontMetrics m(f);
    auto& table = widths_[static_cast<std::size_t>(i)];
    // One width for each byte value, so the layout can measure text by table lookup. Codes below
    // 0x20 print nothing and get width 0.
    for (int c = 0; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      table[static_cast<std::size_t>(c)] =
          c < 0x20 ? 0 : m.horizontalAdvance(ansi(std::string_view(&ch, 1)));
    }
  }
  const QFontMetrics regular(fonts_[kRegularStyle]);
  // All lines have the regular font's height, whatever styles they hold. It is at least 1 because
  // it is used as a divisor.
  line_height_ = std::max(1, regular.height() + regular.leading());
  // A taller style (the headline's 16 points) on the first visible line would be cut at the top.
  top_pad_ = 2;
  // With a regular ascent of 12 and a headline ascent of 15 the pad becomes 15 - 12 + 2 = 5
  // pixels; fonts no taller than the regular one leave it at 2.
  for (const QFont& f : fonts_)
    top_pad_ = std::max(top_pad_, QFontMetrics(f).ascent() - regular.ascent() + 2);
  reflow();
}

// The byte must arrive unsigned: a signed char above 0x7F would index in front of the table.
int TextViewer::char_width(std::uint8_t state, unsigned char c) const {
  return widths_[static_cast<std::size_t>(style_for_state(state))][c];
}

// Must run after any change to the text, the fonts or the viewport's width, since it is the only
// place that fills lines_. The top paragraph has to be read before the old lines are cleared.
void TextViewer::reflow() {
  // Keep the paragraph at the top in view across a reflow.
  const int top = top_line();
  const std::size_t top_paragraph = top >= 0 && top < static_cast<int>(lines_.size())
                                        ? lines_[static_cast<std::size_t>(top)].paragraph
                                        : 0;
  const int client = viewport()->width();
  const QFontMetrics regular(fonts_[kRegularStyle]);
  column_unit_ = viewer_column_unit(client, regular.averageCharWidth());
  // Leaves a margin on both sides: a client of 620 pixels gives 612 for text. The minimum of 1
  // covers a viewport narrower than its margins.
  layout_width_ = std::max(1, client - 2 * kMargin);
  lines_.clear();
  const CharWidth width = [this](std::uint8_t s, unsigned char c) { return char_width(s, c); };
  for (std::size_t p = 0; p < store_.paragraph_count(); ++p) {
    for (LayoutLine& line : layout_paragraph(store_.paragraph(p), store_.style_at(p), layout_width_,
                                             column_unit_, width, kViewerMostLines))
      lines_.push_back({p, std::move(line)});
  }
  // The old positions refer to lines that no longer exist.
  anchor_ = caret_ = {};
  // The range has to be renewed before the value is set, because the bar clamps a value to its
  // current range.
  update_scroll_bar();
  int new_top = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].paragraph >= top_paragraph) {
      new_top = static_cast<int>(i);
      break;
    }
  verticalScrollBar()->setValue(new_top);
  // Needed as well as setValue(), which causes no repaint when the value is unchanged.
  viewport()->update();
}

void TextViewer::update_scroll_bar() {
  QScrollBar* bar = verticalScrollBar();
  const int visible = visible_lines();
  // The maximum is the top line that still fills the page: 60 lines with 20 visible give 0 to 40.
  // Text that fits gives 0 to 0.
  bar->setRange(0, std::max(0, static_cast<int>(lines_.size()) - visible));
  bar->setPageStep(std::max(1, visible));
}

int TextViewer::top_line() const {
  return verticalScrollBar()->value();
}

int TextViewer::visible_lines() const {
  // Counts whole lines only: (400 - 5) / 19 is 20, although part of another line may be painted
  // below them. At least 1, so that paging always moves.
  return std::max(1, (viewport()->height() - top_pad_) / std::max(1, line_height_));
}

// Columns of a selection index into this string, so x_of() must count characters and blanks in the
// same way. A line number out of range gives an empty string.
QString TextViewer::line_text(int line) const {
  if (line < 0 || line >= static_cast<int>(lines_.size())) return {};
  QString out;
  // Holds the pixel where the previous run ended; a run starting further right marks a column
  // move, which becomes one blank however wide the gap is.
  int x = 0;
  for (const LayoutRun& run : lines_[static_cast<std::size_t>(line)].line.runs) {
    // A column move shows as a blank in the plain text.
    if (run.x > x && !out.isEmpty()) out += QLatin1Char(' ');
    out += ansi(run.text);
    x = run.x;
    for (unsigned char c : run.text) x += char_width(run.style, c);
  }
  return out;
}

bool TextViewer::scroll_lines(int delta) {
  QScrollBar* bar = verticalScrollBar();
  const int target = bar->value() + delta;
  if (target < bar->minimum() || target > bar->maximum()) {
    QApplication::beep();
    bar->setValue(std::clamp(target, bar->minimum(), bar->maximum()));
    return false;
  }
  bar->setValue(target);
  return true;
}

bool TextViewer::scroll_pages(int delta) {
  return scroll_lines(delta * visible_lines());
}
void TextViewer::scroll_home() {
  verticalScrollBar()->setValue(0);
}
void TextViewer::scroll_end() {
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// The bar moves in lines, so the arguments are not pixel distances that the viewport's contents
// could be shifted by; everything is repainted.
void TextViewer::scrollContentsBy(int, int) {
  viewport()->update();
}

void TextViewer::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  reflow();
}

// Turns a column of line_text() into a pixel position, counting a gap between runs as one column.
// With "Sun" ending at 24 and the next run at 60, column 3 gives 4 + 24 = 28 and column 4 gives
// 64. A column past the end gives the end of the line.
int TextViewer::x_of(int line, int column) const {
  if (line < 0 || line >= static_cast<int>(lines_.size())) return kMargin;
  int x = 0, col = 0;
  bool first = true;
  for (const LayoutRun& run : lines_[static_cast<std::size_t>(line)].line.runs) {
    if (run.x > x && !first) {
      if (col == column) return kMargin + x;
      ++col;
    }
    first = false;
    x = run.x;
    for (unsigned char c : run.text) {
      if (col == column) return kMargin + x;
      x += char_width(run.style, c);
      ++col;
    }
  }
  return kMargin + x;
}

TextViewer::TextPos TextViewer::position_at(const QPoint& point) const {
  if (lines_.empty()) return {};
  // Points above or below the text are clamped to the first or last line, which lets a drag leave
  // the text.
  const int line = std::clamp(top_line() + (point.y() - top_pad_) / std::max(1, line_height_), 0,
                              static_cast<int>(lines_.size()) - 1);
  const int length = static_cast<int>(line_text(line).size());
  int column = 0;
  while (column < length) {
    // The boundary is the middle of a character: for one from 24 to 32, a click at 27 lands before
    // it and one at 28 after it.
    const int mid = (x_of(line, column) + x_of(line, column + 1)) / 2;
    if (point.x() < mid) break;
    ++column;
  }
  return {line, column};
}

void TextViewer::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
  const int top = top_line();
  const int height = viewport()->height();
  // The caret may lie before the anchor after a backward drag, so the two ends are put in order
  // first.
  TextPos from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
  // Runs until a line starts below the viewport, so a line cut by the lower edge is still drawn.
  for (int i = top, y = top_pad_; i < static_cast<int>(lines_.size()) && y < height;
       ++i, y += line_height_) {
    if (from < to && i >= from.line && i <= to.line) {
      const int x1 = i == from.line ? x_of(i, from.column) : kMargin;
      // On every selected line but the last the bar runs to the right edge, showing that the line
      // break is included.
      const int x2 = i == to.line ? x_of(i, to.column) : viewport()->width();
      p.fillRect(QRect(x1, y, x2 - x1, line_height_),
                 palette().color(QPalette::Highlight).lighter(160));
    }
    const QFontMetrics regular(fonts_[kRegularStyle]);
    // All styles share the regular font's baseline. Taller runs reach above y, which top_pad_
    // allows for on the first line.
    const int baseline = y + regular.ascent();
    for (const LayoutRun& run : lines_[static_cast<std::size_t>(i)].line.runs) {
      const int s = style_for_state(run.style);
      const ReportColour& c = styles_.styles[static_cast<std::size_t>(s)].colour;
      p.setFont(fonts_[static_cast<std::size_t>(s)]);
      p.setPen(QColor(c.red, c.green, c.blue));
      p.drawText(kMargin + run.x, baseline, ansi(run.text));
    }
  }
}

void TextViewer::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // These keys act with or without Ctrl, since the modifier is tested only after the switch.
  switch (event->key()) {
    case Qt::Key_Up:
      scroll_lines(-1);
      return;
    case Qt::Key_Down:
      scroll_lines(1);
      return;
    case Qt::Key_PageUp:
      scroll_pages(-1);
      return;
    case Qt::Key_PageDown:
      scroll_pages(1);
      return;
    case Qt::Key_Home:
      scroll_home();
      return;
    case Qt::Key_End:
      scroll_end();
      return;
    case Qt::Key_F1:
      if (auto* f = shell::ui::main_frame()) f->show_help(kHelpContext);
      return;
    case Qt::Key_F3:
      // Does nothing until a search has been made; after that, a miss beeps.
      if (!last_find_.isEmpty() && !find_next(last_find_)) QApplication::beep();
      return;
    default:
      break;
  }
  if (ctrl && event->key() == Qt::Key_F) return ask_find();
  if (ctrl && event->key() == Qt::Key_A) return select_all();
  if (ctrl && (event->key() == Qt::Key_C || event->key() == Qt::Key_Insert))
    return copy_selection();
  QAbstractScrollArea::keyPressEvent(event);
}

void TextViewer::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  caret_ = position_at(event->position().toPoint());
  // With Shift held the anchor stays, so the click extends the selection.
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = caret_;
  viewport()->update();
}

void TextViewer::mouseMoveEvent(QMouseEvent* event) {
  // Move events carry the held buttons in buttons(); button() is empty for them.
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint pt = event->position().toPoint();
  // Each move outside the viewport scrolls one line, before the caret is placed, so that the
  // selection follows the new top line.
  if (pt.y() < 0) scroll_lines(-1);
  if (pt.y() > viewport()->height()) scroll_lines(1);
  caret_ = position_at(pt);
  viewport()->update();
}

void TextViewer::select_all() {
  anchor_ = {};
  caret_ = lines_.empty()
               ? TextPos{}
               : TextPos{static_cast<int>(lines_.size()) - 1,
                         static_cast<int>(line_text(static_cast<int>(lines_.size()) - 1).size())};
  viewport()->update();
}

QString TextViewer::selected_text() const {
  const TextPos from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
  if (!(from < to)) return {};
  QString out;
  for (int i = from.line; i <= to.line; ++i) {
    const QString text = line_text(i);
    const int a = i == from.line ? from.column : 0;
    const int b = i == to.line ? to.column : static_cast<int>(text.size());
    out += text.mid(a, b - a);
    if (i < to.line) out += QLatin1Char('\n');
  }
  return out;
}

void TextViewer::copy_selection() const {
  const QString text = selected_text();
  // An empty selection leaves the clipboard's contents alone.
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

bool TextViewer::find_next(const QString& word) {
  if (word.isEmpty() || lines_.empty()) return false;
  // Remembered before the search, so F3 and the Find box offer the word again even after a miss.
  last_find_ = word;
  const TextPos start = std::max(anchor_, caret_);
  const int n = static_cast<int>(lines_.size());
  // From the end of the selection to the end, then once from the top.
  for (int k = 0; k <= n; ++k) {
    const int line = (start.line + k) % n;
    const QString text = line_text(line);
    const int from = k == 0 ? start.column : 0;
    const int at = text.indexOf(word, from, Qt::CaseInsensitive);
    // On the final pass a hit at or after the starting column belongs to the part already
    // searched.
    if (at < 0 || (k == n && at >= start.column)) continue;
    anchor_ = {line, at};
    caret_ = {line, at + static_cast<int>(word.size())};
    // Scrolls only when the hit is out of view and then leaves a third of a page above it: 7 lines
    // when 21 are visible.
    if (line < top_line() || line >= top_line() + visible_lines())
      verticalScrollBar()->setValue(std::max(0, line - visible_lines() / 3));
    viewport()->update();
    return true;
  }
  return false;
}

void TextViewer::ask_find() {
  bool ok = false;
  const QString word =
      QInputDialog::getText(this, QStringLiteral("Find"), QStringLiteral("Find &what:"),
                            QLineEdit::Normal, last_find_, &ok);
  if (ok && !word.isEmpty() && !find_next(word)) QApplication::beep();
}

// Returns true when the command was dealt with here; false leaves it to the frame.
bool TextViewer::handle_command(int id) {
  shell::ui::MainFrame* frame = shell::ui::main_frame();
  switch (id) {
    case shell::ui::kCmdCopy:
      copy_selection();
      return true;
    case shell::ui::kCmdExport:
      // The action is a function slot that may be unset, so it is tested before the call.
      if (!frame || !frame->file_actions().convert_text) return false;
      frame->file_actions().convert_text(path_, &entry_);
      return true;
    case shell::ui::kCmdPrint:
      if (!frame || !frame->file_actions().print_text) return false;
      frame->file_actions().print_text(path_, &entry_);
      return true;
    case shell::ui::kCmdReadFileIntoData: {
      // The viewed file's slot in the chart file list; a file the list does not hold goes to
      // the frame, which asks for a list entry.
      if (!frame) return false;
      CHART_FILE_LIST& list = frame->file_list().list();
      for (int slot = 0; slot < list.slot_count(); ++slot) {
        const FILE_LIST_ENTRY* e = list.entry(slot);
        // An empty file name matches no slot. Names are compared without case, so natal0.out finds
        // NATAL0.OUT, and the first match is used.
        if (e && e->used() && !entry_.file_name.empty() &&
            QString::fromStdString(e->file_name)
                    .compare(QString::fromStdString(entry_.file_name), Qt::CaseInsensitive) == 0) {
          frame->read_slot_into_data(slot);
          return true;
        }
      }
      return false;
    }
    default:
      return false;
  }
}

TextViewer* view_text_file(shell::ui::MainFrame& frame, std::string path,
                           const FILE_LIST_ENTRY* entry) {
  if (path.empty()) {
    const QString chosen = QFileDialog::getOpenFileName(&frame, QStringLiteral("File to View"),
                                                        QString(), QStringLiteral("*.out *.OUT"));
    // Cancelling the file box opens no window and returns null.
    if (chosen.isEmpty()) return nullptr;
    path = chosen.toStdString();
  }
  auto* viewer = new TextViewer;
  {
    // The inner block ends the progress object's life before the viewer's window is added.
    auto progress = frame.open_progress("Decompressing File...");
    // Has to come before add_child(), which takes the caption from the entry set here. The result
    // is not tested: a file that cannot be read still gets a window, without text.
    viewer->open(path, entry, *progress);
  }
  const platform::IniFile ini(platform::settings_file_path());
  const bool maximised = ini.get_int("Windows", "TextMax", 0) != 0;
  QMdiSubWindow* w = frame.add_child(viewer, viewer->caption(), maximised);
  w->setWindowIcon(QIcon::fromTheme(QStringLiteral("text-x-generic")));
  // A size of its own applies only to a window that is not maximised.
  if (!maximised) w->resize(680, 520);
  viewer->setFocus();
  return viewer;
}

void bind_text_viewer_commands(shell::ui::MainFrame& frame) {
  // The lambdas are stored in the frame and refer back to it, so they hold a reference and not a
  // copy.
  frame.file_actions().view_text = [&frame](const std::string& path, const FILE_LIST_ENTRY* entry) {
    view_text_file(frame, path, entry);
  };
  frame.commands().bind(shell::ui::kCmdViewerSetup, [&frame] {
    REPORT_STYLES styles = viewer_styles();
    // Cancelling leaves both the settings and the open viewers unchanged.
    if (!run_report_styles_dialog(&frame, styles)) return;
    write_report_styles(kViewerSection, styles);
    // Open viewers take the new styles at once.
    for (QMdiSubWindow* w : frame.mdi_area()->subWindowList())
      if (auto* v = qobject_cast<TextViewer*>(w->widget())) v->set_styles(styles);
  });
}

}  // namespace velmo::files::ui
