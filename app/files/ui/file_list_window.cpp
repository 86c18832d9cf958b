// The chart file list windows.
#include "app/files/ui/file_list_window.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

#include "app/files/ui/entry_clipboard.h"
#include "app/files/ui/file_list_model.h"
#include "platform/code_page.h"
#include "platform/message_sink.h"

namespace velmo::files::ui {

namespace {

// Shows the entries of one kind from the shared list as rows with a caret, check box and columns,
// and edits that list by keyboard, mouse and clipboard. The caret is a row number among the
// window's own kind, while list operations take slots, so rows are translated through nth() first.
// Changes to the entries end in the model's notify(), whose signal brings the window back to
// refresh() to correct caret and scroll range and repaint. Cut, paste, undo and redo share a
// one-step memory of the last removed or pasted entry.
QString ansi(const std::string& s) {
  return QString::fromStdString(platform::ansi_to_utf8(s));
}

void invalid_selection() {
  platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation,
                          "Invalid File Selected!");
}

// "CTEXT": a page with lines of text.
void draw_report_picture(QPainter& p, const QRectF& r, const QPalette& pal) {
  // The page is narrower than the square it is given and centred in it; all other measures derive
  // from its width, so the picture scales with the row height.
  const qreal w = r.height() * 0.78;
  QRectF page(r.center().x() - w / 2, r.top(), w, r.height());
  const qreal fold = w * 0.3;
  QPainterPath path;
  path.moveTo(page.topLeft());
  path.lineTo(page.right() - fold, page.top());
  path.lineTo(page.right(), page.top() + fold);
  path.lineTo(page.bottomRight());
  path.lineTo(page.bottomLeft());
  path.closeSubpath();
  p.setPen(QPen(pal.color(QPalette::Text), 1.0));
  p.setBrush(QColor(250, 250, 246));
  p.drawPath(path);
  p.setPen(QPen(QColor(70, 100, 160), 1.2));
  // The fourth line stops at 0.45 of the width from the right edge instead of 0.18, like the end
  // of a paragraph.
  for (int i = 1; i <= 4; ++i) {
    const qreal y = page.top() + fold * 0.6 + i * (page.height() - fold) / 5.2;
    p.drawLine(QPointF(page.left() + w * 0.18, y),
               QPointF(page.right() - w * (i == 4 ? 0.45 : 0.18), y));
  }
}

// "CGLYPH": a small chart wheel.
void draw_graphic_picture(QPainter& p, const QRectF& r, const QPalette& pal) {
  const qreal d = r.height() * 0.92;
  QRectF outer(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
  p.setPen(QPen(pal.color(QPalette::Text), 1.0));
  p.setBrush(QColor(255, 248, 225));
  p.drawEllipse(outer);
  // Taking 0.22 d off each side leaves an inner radius of 0.5 d - 0.22 d = 0.28 d, which is where
  // the spokes below begin.
  QRectF inner = outer.adjusted(d * 0.22, d * 0.22, -d * 0.22, -d * 0.22);
  p.setBrush(Qt::white);
  p.drawEllipse(inner);
  p.setPen(QPen(QColor(150, 110, 40), 0.8));
  const QPointF c = outer.center();
  // Twelve steps of pi / 6 put a spoke every 30 degrees, from the inner circle to the rim.
  for (int i = 0; i < 12; ++i) {
    const qreal a = i * 3.14159265358979 / 6;
    p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * (d * 0.28),
               c + QPointF(std::cos(a), std::sin(a)) * (d * 0.5));
  }
  p.setPen(QPen(QColor(200, 40, 40), 1.0));
  p.drawLine(c + QPointF(-d * 0.2, d * 0.05), c + QPointF(d * 0.18, -d * 0.12));
  p.setPen(QPen(QColor(40, 90, 200), 1.0));
  p.drawLine(c + QPointF(-d * 0.1, -d * 0.18), c + QPointF(d * 0.12, d * 0.16));
}

}  // namespace

// The strip of column titles above the rows. It is a child of the window, not of the viewport, so
// it stays put when the rows scroll, and it asks the window for the columns on each paint so that
// titles and cells share their left edges.
class ListHeader : public QWidget {
 public:
  explicit ListHeader(FileListWindow* window) : QWidget(window), window_(window) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, height() - 1, width(), height() - 1);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(palette().color(QPalette::ButtonText));
    const auto c = window_->columns();
    const int h = height();
    auto title = [&](int x0, int x1, const char* text) {
      p.drawText(QRect(x0, 0, x1 - x0 - 6, h), Qt::AlignVCenter | Qt::AlignLeft,
                 QString::fromLatin1(text));
    };
    title(c.name, c.comments, "Name:");
    title(c.comments, c.file, "Comments:");
    title(c.file, c.type, "File Name:");
    title(c.type, c.end, "Type:");
  }

 private:
  FileListWindow* window_;
};

// The header is created before the first refresh(), which repaints it. The viewport margin
// reserves the band the header occupies; resizeEvent() places it there. With this window as the
// connection's context, the connection ends when the window is destroyed.
FileListWindow::FileListWindow(FileListModel& model, int kind, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model), kind_(kind) {
  setObjectName(kind == kKindGraphics ? QStringLiteral("graphicList") : QStringLiteral("textList"));
  setWindowTitle(caption_of(kind));
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  header_ = new ListHeader(this);
  setViewportMargins(0, header_height(), 0, 0);
  connect(&model_, &FileListModel::changed, this, [this] { refresh(); });
  refresh();
}

QString FileListWindow::caption_of(int kind) {
  return kind == kKindGraphics ? QStringLiteral("VELMO Graphics") : QStringLiteral("VELMO Reports");
}

int FileListWindow::rows() const {
  return model_.list().count(kind_);
}

// Integer arithmetic, rounded down: a font height of 16 gives 16 * 7 / 3 = 37, plus 2 = 39 pixels.
int FileListWindow::row_height() const {
  // Two and a third text lines and two pixels, as the rows always were.
  return fontMetrics().height() * 7 / 3 + 2;
}

int FileListWindow::header_height() const {
  return fontMetrics().height() + 8;
}

// Counts whole rows only. The minimum of one keeps paging and follow_caret() working when the
// window is lower than a single row.
int FileListWindow::rows_visible() const {
  return std::max(1, viewport()->height() / row_height());
}

// The scroll bar counts rows, not pixels, so its value is the first row shown.
int FileListWindow::top_row() const {
  return verticalScrollBar()->value();
}

// Painting, header and mouse hits all use these positions, so a change here moves them together.
// With a row height of 39 and an indicator 13 wide, check is 6 + 39 = 45 and name is 45 + 13 + 10
// = 68.
FileListWindow::Columns FileListWindow::columns() const {
  Columns c;
  const int rh = row_height();
  c.icon = 6;
  c.check = c.icon + rh;
  c.name = c.check + style()->pixelMetric(QStyle::PM_IndicatorWidth) + 10;
  const QFontMetrics fm(font());
  // File names and type names have a known widest form; name and comments share the rest.
  const int file_width = fm.horizontalAdvance(QStringLiteral("NATAL999.OUT")) + 18;
  const int type_width = fm.horizontalAdvance(QStringLiteral("CompTran-Gra")) + 18;
  // In a narrow window the end is pushed past the right edge, so name and comments keep at least
  // 260 pixels between them instead of shrinking to nothing.
  c.end = std::max(width() - 4, c.name + 260 + file_width + type_width);
  const int room = c.end - c.name - file_width - type_width;
  // Name takes 55 percent of the shared room: of 400 pixels, 220 go to the name and 180 to the
  // comments.
  c.comments = c.name + room * 55 / 100;
  c.file = c.name + room;
  c.type = c.file + file_width;
  return c;
}

// Gives the slot in the shared list, or -1 when this window has no rows. The caret stays 0 in an
// empty list, so the row count has to be tested first.
int FileListWindow::current_slot() const {
  if (rows() == 0) return -1;
  return model_.list().nth(kind_, caret_);
}

// For commands that need an entry: an empty list brings up the error box, and the caller only has
// to stop on a negative slot.
int FileListWindow::checked_current_slot() const {
  const int slot = current_slot();
  if (slot < 0) invalid_selection();
  return slot;
}

// The order matters. The caret is brought back into the list first, since entries may have gone;
// then the scroll range is set, because setValue() in follow_caret() is cut to that range. With 10
// rows and 4 visible the range is 0 to 6.
void FileListWindow::refresh() {
  const int n = rows();
  // The inner max() keeps the upper bound at 0 for an empty list; std::clamp requires that it not
  // fall below the lower one.
  caret_ = std::clamp(caret_, 0, std::max(0, n - 1));
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, std::max(0, n - rows_visible()));
  bar->setPageStep(rows_visible());
  bar->setSingleStep(1);
  follow_caret();
  viewport()->update();
  header_->update();
}

// Scrolls by the least that shows the caret. With 4 rows visible from row 2, moving to row 6 sets
// the top to 6 - 4 + 1 = 3, so row 6 becomes the last one shown.
void FileListWindow::follow_caret() {
  QScrollBar* bar = verticalScrollBar();
  if (caret_ < bar->value())
    bar->setValue(caret_);
  else if (caret_ >= bar->value() + rows_visible())
    bar->setValue(caret_ - rows_visible() + 1);
}

// Accepts any row number and clamps it, so the key handlers can add and subtract without checking.
// Entries are untouched, so only this window is repainted and the model is not notified.
void FileListWindow::set_caret(int row) {
  const int n = rows();
  if (n == 0) {
    caret_ = 0;
    return;
  }
  caret_ = std::clamp(row, 0, n - 1);
  follow_caret();
  viewport()->update();
}

// The header goes into the margin directly above the viewport, at the same left edge and width.
// refresh() follows because a new height changes the number of visible rows and with it the scroll
// range.
void FileListWindow::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  const QRect vr = viewport()->geometry();
  header_->setGeometry(vr.left(), vr.top() - header_height(), vr.width(), header_height());
  refresh();
}

// The distances would be in rows here, and paintEvent() starts from top_row() anyway, so a full
// repaint takes the place of shifting pixels.
void FileListWindow::scrollContentsBy(int, int) {
  viewport()->update();
}

// The caret row is drawn differently with and without the focus, so both focus events repaint.
void FileListWindow::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void FileListWindow::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void FileListWindow::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette pal = palette();
  const Columns c = columns();
  const int rh = row_height();
  const int top = top_row();
  const int n = rows();
  QFont regular = font();
  QFont bold = font();
  bold.setBold(true);
  const bool active = hasFocus();
  // Goes on while a row's top edge is inside the viewport, so a partly visible last row is drawn
  // too: with rows of 39 and a height of 100, rows start at 0, 39 and 78.
  for (int row = top; row < n && (row - top) * rh < viewport()->height(); ++row) {
    const int slot = model_.list().nth(kind_, row);
    const FILE_LIST_ENTRY* e = model_.list().entry(slot);
    if (!e) continue;
    const QRect r(0, (row - top) * rh, viewport()->width(), rh);
    const bool current = row == caret_;
    QColor text_colour = pal.color(QPalette::Text);
    if (current) {
      if (active) {
        p.fillRect(r, pal.color(QPalette::Active, QPalette::Highlight));
        text_colour = pal.color(QPalette::Active, QPalette::HighlightedText);
      } else {
        // The caret of a list without the focus stays visible but quiet.
        QColor quiet = pal.color(QPalette::Active, QPalette::Highlight);
        quiet.setAlpha(60);
        p.fillRect(r, quiet);
      }
    } else if (row % 2) {
      // The stripe depends on the row number in the list, not on the place on screen, so stripes
      // travel with their rows when scrolling.
      p.fillRect(r, pal.color(QPalette::AlternateBase));
    }
    // A square of 0.7 of the row height with 0.15 left above and below; it fits in the one row
    // height that columns() reserves for it.
    const QRectF picture(c.icon, r.top() + rh * 0.15, rh * 0.7, rh * 0.7);
    if (is_graphic_type(e->chart_type))
      draw_graphic_picture(p, picture, pal);
    else
      draw_report_picture(p, picture, pal);

    // The check box is only painted by the style, not a widget; mousePressEvent() and the space
    // key do the toggling.
    QStyleOptionButton box;
    const int iw = style()->pixelMetric(QStyle::PM_IndicatorWidth);
    const int ih = style()->pixelMetric(QStyle::PM_IndicatorHeight);
    box.rect = QRect(c.check, r.top() + (rh - ih) / 2, iw, ih);
    box.state = QStyle::State_Enabled | (e->checked ? QStyle::State_On : QStyle::State_Off);
    box.palette = pal;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, this);

    p.setPen(text_colour);
    // Draws one text in the current row between two column edges, keeping 8 pixels clear on the
    // right. Text that may not wrap is shortened with an ellipsis.
    auto cell = [&](int x0, int x1, const QString& text, const QFont& f, int flags) {
      p.setFont(f);
      const QRect area(x0, r.top() + 2, x1 - x0 - 8, rh - 4);
      QString shown = text;
      if (!(flags & Qt::TextWordWrap))
        shown = QFontMetrics(f).elidedText(text, Qt::ElideRight, area.width());
      p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | flags, shown);
    };
    cell(c.name, c.comments, ansi(e->name), bold, 0);
    // Comments may take both lines of the row.
    const QFontMetrics fm(regular);
    const QString comments = ansi(e->comments);
    // Takes off the same 8 pixels as cell(), so the width measured here is the width drawn into.
    const int room = c.file - c.comments - 8;
    if (fm.horizontalAdvance(comments) <= room)
      cell(c.comments, c.file, comments, regular, 0);
    else
      cell(c.comments, c.file, comments, regular, Qt::TextWordWrap);
    cell(c.file, c.type, ansi(e->file_name), regular, 0);
    cell(c.type, c.end, QString::fromLatin1(chart_type_name(e->chart_type)), regular, 0);
  }
  if (n == 0) {
    p.setPen(pal.color(QPalette::PlaceholderText));
    p.setFont(regular);
    p.drawText(viewport()->rect().adjusted(0, rh / 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
               kind_ == kKindGraphics
                   ? tr("No graphic files yet: compile a chart from the Chart menu.")
                   : tr("No text reports yet: compile a chart from the Chart menu."));
  }
}

// Returns -1 for the blank area below the last row. With 39-pixel rows and row 5 on top, y = 80
// gives 5 + 2 = 7.
int FileListWindow::row_at(int y) const {
  const int row = top_row() + y / row_height();
  return row < rows() ? row : -1;
}

void FileListWindow::keyPressEvent(QKeyEvent* event) {
  const int n = rows();
  switch (event->key()) {
    case Qt::Key_Up:
      set_caret(caret_ - 1);
      break;
    case Qt::Key_Down:
      set_caret(caret_ + 1);
      break;
    case Qt::Key_PageUp:
      set_caret(caret_ - rows_visible());
      break;
    case Qt::Key_PageDown:
      set_caret(caret_ + rows_visible());
      break;
    case Qt::Key_Home:
      set_caret(0);
      break;
    case Qt::Key_End:
      // An empty list passes -1 here, which set_caret() handles before it clamps.
      set_caret(n - 1);
      break;
    case Qt::Key_Space:
      if (n > 0) toggle_check(caret_);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const int slot = checked_current_slot();
      if (slot >= 0) Q_EMIT view_requested(slot);
      break;
    }
    default:
      // Keys the list does not use go to the base class, and the return skips accept() so that the
      // base class decides about the event.
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

// The row is worked out before set_caret(), which may scroll when a partly visible row is clicked;
// the toggle then still hits the row that was under the mouse. A click below the rows only takes
// the focus.
void FileListWindow::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const int row = row_at(static_cast<int>(event->position().y()));
  if (row < 0) return;
  set_caret(row);
  const Columns c = columns();
  const int x = static_cast<int>(event->position().x());
  // The sensitive zone reaches 4 pixels left of the box and ends 4 before the name: with check at
  // 45 and name at 68, x from 41 to 63.
  if (event->button() == Qt::LeftButton && x >= c.check - 4 && x < c.name - 4) toggle_check(row);
}

void FileListWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  const int row = row_at(static_cast<int>(event->position().y()));
  if (row < 0 || event->button() != Qt::LeftButton) return;
  const Columns c = columns();
  // The same zone as in mousePressEvent(): a double click on the check box must not open the
  // entry.
  if (event->position().x() >= c.check - 4 && event->position().x() < c.name - 4) return;
  set_caret(row);
  const int slot = current_slot();
  if (slot >= 0) Q_EMIT view_requested(slot);
}

// Goes through the model, so another window showing the same entry is repainted as well.
void FileListWindow::toggle_check(int row) {
  const int slot = model_.list().nth(kind_, row);
  const FILE_LIST_ENTRY* e = model_.list().entry(slot);
  if (!e) return;
  model_.list().set_checked(slot, !e->checked);
  model_.notify();
}

// Searches by content, because a slot number remembered from an earlier step may no longer be that
// entry's after other changes. The first equal entry counts; -1 means it is gone.
int FileListWindow::slot_of_entry(const FILE_LIST_ENTRY& entry) const {
  const auto& slots = model_.list().slots();
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].used() && slots[i] == entry) return static_cast<int>(i);
  return -1;
}

// The caller must have made sure there is a current entry, since the pointer is followed
// unchecked. If the list refuses, undo memory and clipboard stay as they were; otherwise the
// removal becomes the one step that can be undone and the redo step is dropped.
bool FileListWindow::take_out_current(bool to_clipboard) {
  const int slot = current_slot();
  // A copy, not a pointer, because the entry is needed after the list has given it up.
  const FILE_LIST_ENTRY entry = *model_.list().entry(slot);
  if (!model_.list().take_out_entry(slot)) return false;
  undo_ = Undo::kRemoved;
  undo_entry_ = entry;
  undo_slot_ = slot;
  redo_ = Undo::kEmpty;
  // A list holds entries of its own kind only, so the entry's format is the list's.
  if (to_clipboard) QApplication::clipboard()->setMimeData(entry_mime_data(entry));
  return true;
}

// The three answers differ in what can be taken back. Yes goes through delete_entry() and clears
// undo and redo, and puts nothing on the clipboard even for a cut. No only takes the entry out of
// the list, so undo() or paste() can bring it back. Cancel leaves before the notification.
void FileListWindow::cut_or_delete(bool to_clipboard) {
  const int slot = checked_current_slot();
  if (slot < 0) return;
  const int answer =
      platform::alert_box_ext("VELMO", platform::kBoxYesNoCancel | platform::kIconQuestion,
                              "Do You Want to Delete The File?");
  if (answer == platform::kIdYes) {
    model_.list().delete_entry(slot);
    undo_ = Undo::kEmpty;
    redo_ = Undo::kEmpty;
  } else if (answer == platform::kIdNo) {
    take_out_current(to_clipboard);
  } else {
    return;
  }
  model_.notify();
}

void FileListWindow::cut() {
  cut_or_delete(true);
}
void FileListWindow::remove() {
  cut_or_delete(false);
}

void FileListWindow::copy() {
  const int slot = checked_current_slot();
  if (slot < 0) return;
  QApplication::clipboard()->setMimeData(entry_mime_data(*model_.list().entry(slot)));
  // paste() prefers a remembered removal to the clipboard, so that memory has to go or the entry
  // just copied would be passed over.
  undo_ = Undo::kEmpty;
}

// Right after a removal the remembered entry is inserted, also when remove() put nothing on the
// clipboard. A successful paste changes the memory to kPasted, so the next paste reads the
// clipboard.
void FileListWindow::paste() {
  FILE_LIST_ENTRY entry;
  if (undo_ == Undo::kRemoved) {
    entry = undo_entry_;
  } else {
    const ClipboardRead got = read_clipboard_entry(QApplication::clipboard()->mimeData(), kind_);
    if (got.state == ClipboardEntry::kNone) return;  // nothing this list takes
    if (got.state == ClipboardEntry::kRefused) {
      platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation,
                              "The clipboard does not hold a valid file list entry.");
      return;
    }
    entry = got.entry;
  }
  // An empty list has no current slot and current_slot() would give -1, so insertion is asked for
  // at 0.
  const int at = rows() == 0 ? 0 : current_slot();
  // Cleared before the entry is both inserted and remembered, so that slot_of_entry() looks for
  // the same content that went into the list.
  entry.checked = 0;
  if (!model_.list().insert_entry(entry, at)) return;
  undo_ = Undo::kPasted;
  undo_entry_ = entry;
  redo_ = Undo::kEmpty;
  model_.notify();
}

// Reverses the remembered step and hands it to redo(). A removal is put back at its old slot; a
// paste is looked up by content and taken out. If the list refuses or the entry is gone, it
// returns early with both memories unchanged and no notification.
void FileListWindow::undo() {
  if (undo_ == Undo::kRemoved) {
    if (!model_.list().insert_entry(undo_entry_, undo_slot_)) return;
    redo_ = Undo::kRemoved;
    redo_entry_ = undo_entry_;
  } else if (undo_ == Undo::kPasted) {
    const int slot = slot_of_entry(undo_entry_);
    if (slot < 0 || !model_.list().take_out_entry(slot)) return;
    redo_ = Undo::kPasted;
    redo_entry_ = undo_entry_;
    // Needed only for a paste, which redo() inserts again at this slot; a redone removal finds its
    // entry by content.
    redo_slot_ = slot;
  } else {
    return;
  }
  undo_ = Undo::kEmpty;
  model_.notify();
}

// The mirror of undo(): it repeats the step and fills the undo memory again, so the two can
// alternate over the same single step. A repeated removal records the slot where the entry was
// found now, which is where the next undo() puts it back.
void FileListWindow::redo() {
  if (redo_ == Undo::kRemoved) {
    const int slot = slot_of_entry(redo_entry_);
    if (slot < 0 || !model_.list().take_out_entry(slot)) return;
    undo_ = Undo::kRemoved;
    undo_entry_ = redo_entry_;
    undo_slot_ = slot;
  } else if (redo_ == Undo::kPasted) {
    if (!model_.list().insert_entry(redo_entry_, redo_slot_)) return;
    undo_ = Undo::kPasted;
    undo_entry_ = redo_entry_;
  } else {
    return;
  }
  redo_ = Undo::kEmpty;
  model_.notify();
}

}  // namespace velmo::files::ui
