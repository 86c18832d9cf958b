// The graphics viewer window.
#include "app/graphics/ui/graphics_viewer.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/graphics/device_style.h"
#include "app/graphics/ui/glyph_fonts.h"
#include "app/graphics/ui/qt_surface.h"
#include "app/graphics/ui/wheel_clipboard.h"
#include "app/graphics/ui/wheel_render.h"
#include "app/shell/ui/main_frame.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::graphics::ui {
namespace {

// The "GRAPH" menu: the drawing toggles, then zoom and fit.
const int kMenuCommands[] = {kCmdSignNames,
                             kCmdHouseNumbers,
                             kCmdHouseDegrees,
                             kCmdAspects,
                             kCmdGlyphs,
                             kCmdSignLines,
                             kCmdInnerHouses,
                             kCmdSignTicks,
                             kCmdDecanTicks,
                             kCmdDegreeTicks,
                             kCmdHouseNumbersOutside,
                             kCmdPlotClassical,
                             kCmdPlanetDegrees,
                             0,
                             kCmdZoomIn,
                             kCmdZoomOut,
                             kCmdFitWindow};

// Both refresh() and paintEvent() build their surface options here from the viewport, so the
// layout and the drawing use the same resolution and size.
QtSurfaceOptions screen_options(const QWidget* w) {
  QtSurfaceOptions o;
  o.kind = SurfaceKind::kScreen;
  o.dpi_x = w->logicalDpiX();
  o.dpi_y = w->logicalDpiY();
  o.device_width = w->width();
  o.device_height = w->height();
  return o;
}

// The view command of a key; 0 for other keys.
int command_of_key(const QKeyEvent* e) {
  // key() gives the character the keyboard layout produced, so "+" matches from the main block and
  // the keypad alike. On a US keyboard plain "=" goes to the first step, while Shift with the same
  // key arrives as Key_Plus and zooms in.
  switch (e->key()) {
    case Qt::Key_BracketLeft:
      return kCmdNextStep;
    case Qt::Key_BracketRight:
      return kCmdPreviousStep;
    case Qt::Key_Equal:
      return kCmdFirstStep;
    case Qt::Key_Less:
      return kCmdShiftBack;
    case Qt::Key_Greater:
      return kCmdShiftForward;
    case Qt::Key_At:
      return kCmdShiftReset;
    case Qt::Key_Plus:
      return kCmdZoomIn;
    case Qt::Key_Minus:
      return kCmdZoomOut;
    case Qt::Key_Asterisk:
      return kCmdFitWindow;
    default:
      break;
  }
  // Shift with the digit 2 on a keypad-less layout that does not give "@".
  if (e->key() == Qt::Key_2 && (e->modifiers() & Qt::ShiftModifier)) return kCmdShiftReset;
  return 0;
}

}  // namespace

// The canvas keeps a reference to the viewer's view and no copy of its state. Filling the viewport
// background is switched off because paintEvent() covers the whole rectangle itself.
GraphicsCanvas::GraphicsCanvas(GraphicsView& view, QWidget* parent)
    : QAbstractScrollArea(parent), view_(view) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  horizontalScrollBar()->setSingleStep(10);
  verticalScrollBar()->setSingleStep(10);
}

// Call this after any change to the view: it lays out first, because the scroll range and position
// read below come from that layout, and then brings the scroll bars into line.
void GraphicsCanvas::refresh() {
  {
    // Qt allows painting on a widget only inside its paint event, so the layout measures its text
    // on a one-pixel image. The image takes the viewport's resolution, converted to dots per
    // metre: 96 dpi / 0.0254 + 0.5 is cut to 3780.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(static_cast<int>(viewport()->logicalDpiX() / 0.0254 + 0.5));
    probe.setDotsPerMeterY(static_cast<int>(viewport()->logicalDpiY() / 0.0254 + 0.5));
    QPainter painter(&probe);
    QtSurfaceOptions o = screen_options(viewport());
    QtSurface surface(painter, o);
    view_.lay_out(surface);
    laid_out_size_ = viewport()->size();
  }
  const ScrollRange r = view_.scroll_range();
  // Changing ranges and values makes Qt call scrollContentsBy(). The flag stops that call from
  // writing half-updated bar positions back into the view.
  syncing_ = true;
  const Qt::ScrollBarPolicy policy =
      view_.fit_to_window() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
  setHorizontalScrollBarPolicy(policy);
  setVerticalScrollBarPolicy(policy);
  horizontalScrollBar()->setRange(0, r.max_x);
  verticalScrollBar()->setRange(0, r.max_y);
  // The page step is kept at 1 or more, even when the view reports an empty page.
  horizontalScrollBar()->setPageStep(std::max(1, r.page_x));
  verticalScrollBar()->setPageStep(std::max(1, r.page_y));
  // The values are set after the ranges, because a scroll bar clamps its value to the range it has
  // at that moment.
  horizontalScrollBar()->setValue(view_.scroll_x());
  verticalScrollBar()->setValue(view_.scroll_y());
  syncing_ = false;
  viewport()->update();
}

// Drawing runs in three steps: background, a new layout if the viewport size differs from the one
// last laid out, then the wheel. Only the size is compared, so any other change to the view has to
// go through refresh().
void GraphicsCanvas::paintEvent(QPaintEvent*) {
  QElapsedTimer timer;
  timer.start();
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QtSurface surface(painter, screen_options(viewport()));
  const DEVICE_STYLE& style = device_style_for(surface);
  painter.fillRect(viewport()->rect(), to_qcolor(colour_for(style, kClrBack)));
  // The layout is made in refresh() (size, command, scroll); painting only draws it.
  if (laid_out_size_ != viewport()->size()) {
    view_.lay_out(surface);
    laid_out_size_ = viewport()->size();
  }
  view_.paint(surface);
  // Nanoseconds to milliseconds: 2,500,000 becomes 2.5.
  last_paint_ms_ = static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void GraphicsCanvas::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  refresh();
}

// Scrolling by the user moves the view to the absolute bar positions and repaints the whole
// viewport. The deltas are not needed, and no new layout is made.
void GraphicsCanvas::scrollContentsBy(int, int) {
  if (syncing_) return;
  view_.scroll_to(horizontalScrollBar()->value(), verticalScrollBar()->value());
  viewport()->update();
}

// Ignoring the event passes it to the parent, where GraphicsViewer::keyPressEvent() handles it.
// The base class would use the arrow and page keys to move the scroll bars directly, bypassing the
// view.
void GraphicsCanvas::keyPressEvent(QKeyEvent* event) {
  // The viewer's keys go to the window.
  event->ignore();
}

GraphicsViewer::GraphicsViewer(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Graphics Viewer"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menu_bar_ = new QMenuBar(this);
  layout->setMenuBar(menu_bar_);
  canvas_ = new GraphicsCanvas(view_, this);
  layout->addWidget(canvas_);
  // Focus given to the viewer lands on the canvas, which hands its keys back up.
  setFocusProxy(canvas_);
  build_menu();
}

void GraphicsViewer::build_menu() {
  QMenu* menu = menu_bar_->addMenu(QStringLiteral("&Graph"));
  menu->setObjectName(QStringLiteral("GRAPH"));
  for (int command : kMenuCommands) {
    if (command == 0) {
      menu->addSeparator();
      continue;
    }
    QString text = QString::fromLatin1(view_command_text(command));
    QString key;
    // A menu text may carry its key after a tab. The part before the tab becomes the label; "Num
    // +" and "Num -" after it select plus and minus, and any other key text selects the asterisk.
    if (const int tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
      key = text.mid(tab + 1);
      text = text.left(tab);
    }
    QAction* a = menu->addAction(text.trimmed());
    a->setData(command);
    if (!key.isEmpty())
      a->setShortcut(QKeySequence(key == QLatin1String("Num +")   ? Qt::Key_Plus
                                  : key == QLatin1String("Num -") ? Qt::Key_Minus
                                                                  : Qt::Key_Asterisk));
    // The shortcut is not window-wide, so several open viewers do not compete for the same key.
    // keyPressEvent() also maps these keys, through command_of_key().
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // This relies on the numbering: the drawing toggles lie below kCmdZoomIn, and zoom and fit do
    // not.
    a->setCheckable(command < kCmdZoomIn);
    // Qt flips the check mark of a checkable action before this runs; update_menu(), called from
    // run(), then sets it to the state the view reports.
    connect(a, &QAction::triggered, this, [this, command] { run(command); });
    actions_[command] = a;
  }
}

// Uses find() because operator[] would add a null action that update_menu() would then
// dereference.
QAction* GraphicsViewer::menu_action(int command) const {
  const auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

// setChecked() does not emit triggered(), so updating the marks cannot start a command again.
void GraphicsViewer::update_menu() {
  for (auto& [command, action] : actions_) {
    const MenuItemState s = view_.item_state(command);
    action->setEnabled(s.enabled);
    if (action->isCheckable()) action->setChecked(s.checked);
  }
}

// The entry is copied, so the caller's pointer need not outlive the call. With a null entry the
// old copy stays in entry_, so readers must test have_entry_ first. Menu and canvas are updated on
// failure too, so they show the state the view is left in.
bool GraphicsViewer::open(const std::string& path, const files::FILE_LIST_ENTRY* entry) {
  path_ = path;
  have_entry_ = entry != nullptr;
  if (entry) entry_ = *entry;
  const bool ok = view_.open(path);
  update_menu();
  canvas_->refresh();
  return ok;
}

QString GraphicsViewer::caption() const {
  if (have_entry_)
    return QStringLiteral("View Graph: ") + ansi_to_qstring(entry_.name) + QStringLiteral(", ") +
           ansi_to_qstring(entry_.comments);
  return ansi_to_qstring(view_.caption());
}

// The result tells whether the view carried the command out; menu and canvas are refreshed either
// way.
bool GraphicsViewer::run(int command) {
  const bool done = view_.command(command);
  update_menu();
  canvas_->refresh();
  return done;
}

// The caller owns the returned object. Without a loaded chart it holds no formats, but it is never
// null.
QMimeData* GraphicsViewer::clipboard_data() {
  auto* data = new QMimeData;
  if (!view_.loaded()) return data;
  data->setData(QStringLiteral("image/svg+xml"), wheel_picture_svg(view_));
  // A larger picture as PNG for image editors, and the screen bitmap.
  const QImage large = wheel_bitmap(view_, 1333, 1000);
  // The buffer writes straight into this array, so the PNG is encoded in memory without a
  // temporary file.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  large.save(&buffer, "PNG");
  data->setData(QStringLiteral("image/png"), png);
  data->setImageData(wheel_bitmap(view_));
  return data;
}

void GraphicsViewer::copy_to_clipboard() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  // The clipboard takes ownership of the data.
  clipboard->setMimeData(clipboard_data());
  QGuiApplication::restoreOverrideCursor();
  // The clipboard pictures are made from the same view the canvas shows. paintEvent() compares
  // only sizes and could not notice a layout made for another surface, so the view is laid out for
  // the screen again.
  canvas_->refresh();
}

// True means the command was dealt with here. Print returns false when there is no main frame or
// no print handler is set.
bool GraphicsViewer::handle_command(int id) {
  shell::ui::MainFrame* frame = shell::ui::main_frame();
  switch (id) {
    case shell::ui::kCmdCopy:
      copy_to_clipboard();
      return true;
    case shell::ui::kCmdPrint:
      if (!frame || !frame->file_actions().print_graphic) return false;
      frame->file_actions().print_graphic(path_, have_entry_ ? &entry_ : nullptr);
      canvas_->refresh();
      return true;
    default:
      return false;
  }
}

// Keys are tried in order: help, then the view commands, then the scrolling keys. What is left
// goes to the base class.
void GraphicsViewer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (auto* f = shell::ui::main_frame()) f->show_help(kHelpContext);
    return;
  }
  if (const int command = command_of_key(event)) {
    // run() comes first in the condition, so the command is always executed. The beep is limited
    // to the step commands, whose numbers run from kCmdNextStep to kCmdFirstStep; a refused zoom
    // or shift stays silent.
    if (!run(command) && command >= kCmdNextStep && command <= kCmdFirstStep) QApplication::beep();
    return;
  }
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // Left unset here: every case below assigns it, and the default branch returns before it is
  // read.
  ViewKey key;
  switch (event->key()) {
    case Qt::Key_Up:
      key = ViewKey::kUp;
      break;
    case Qt::Key_Down:
      key = ViewKey::kDown;
      break;
    case Qt::Key_Left:
      key = ViewKey::kLeft;
      break;
    case Qt::Key_Right:
      key = ViewKey::kRight;
      break;
    case Qt::Key_PageUp:
      key = ViewKey::kPageUp;
      break;
    case Qt::Key_PageDown:
      key = ViewKey::kPageDown;
      break;
    case Qt::Key_Home:
      key = ViewKey::kHome;
      break;
    case Qt::Key_End:
      key = ViewKey::kEnd;
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  // A new layout and repaint are made only when the view reports that it used the key.
  if (view_.key(key, ctrl)) canvas_->refresh();
}

// Returns null only when the file dialog is cancelled. A file that cannot be read still gets its
// window, with an empty viewer.
GraphicsViewer* view_graphic_file(shell::ui::MainFrame& frame, std::string path,
                                  const files::FILE_LIST_ENTRY* entry) {
  if (path.empty()) {
    const QString chosen =
        QFileDialog::getOpenFileName(&frame, QStringLiteral("Graphics Wheel to View"), QString(),
                                     QStringLiteral("VELMO Reports (*.GRA *.gra)"));
    if (chosen.isEmpty()) return nullptr;
    path = chosen.toStdString();
  }
  // Loaded before open(), since that call already lays out the wheel and measures text.
  load_glyph_font();
  auto* viewer = new GraphicsViewer;
  viewer->open(path, entry);
  const platform::IniFile ini(platform::settings_file_path());
  const bool maximised = ini.get_int("Windows", "GraphMax", 0) != 0;
  // The caption is taken after open(), because it depends on the entry or on the loaded view.
  QMdiSubWindow* w = frame.add_child(viewer, viewer->caption(), maximised);
  w->setWindowIcon(QIcon::fromTheme(QStringLiteral("image-x-generic")));
  if (!maximised) w->resize(640, 560);
  viewer->canvas()->setFocus();
  return viewer;
}

}  // namespace velmo::graphics::ui
